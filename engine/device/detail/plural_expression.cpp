/*
 * Turns the text of a plural rule into a tree of nodes and computes that tree for a count. Parse
 * gives the text to a Parser, whose methods call one another from the loosest operator to the
 * tightest and hand back owned subtrees. A null subtree means a syntax error and travels up to
 * Parse, so a half-read rule yields no object. Evaluate walks the finished tree through Eval
 * without changing it, so one parsed rule serves any number of counts.
 */
#include "engine/device/detail/plural_expression.h"

#include <cctype>
#include <string>
#include <vector>

namespace engine::detail {

// A node: a number, n, a unary not, a binary operator or the conditional.
struct PluralExpression::Node {
  enum class Kind { Number, N, Not, Binary, Conditional } kind = Kind::Number;
  unsigned long value = 0;
  std::string op;
  // Not uses a alone, Binary uses a and b, and Conditional keeps its test in a, the value for true
  // in b and the one for false in c.
  std::unique_ptr<Node> a, b, c;
};

namespace {
using Node = PluralExpression::Node;

// Recursive descent over C's precedence: ?: || && == != < <= > >= + - * / % !
class Parser {
 public:
  explicit Parser(std::string_view text) : text(text) {}
  // The whole text must be used up: "n != 1 x" parses as far as the 1 and is still refused.
  std::unique_ptr<Node> Whole() {
    auto node = Conditional();
    Skip();
    if (!node || at != text.size()) return nullptr;
    return node;
  }

 private:
  void Skip() {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  }
  // Moves past the token only on a match; a refusal skips white space at most, so the caller can
  // try another token at the same place.
  bool Take(std::string_view token) {
    Skip();
    if (text.substr(at, token.size()) != token) return false;
    // "<" must not take the first half of "<=", "=" never stands alone, "!" not of "!=".
    if (token.size() == 1 && at + 1 < text.size() && text[at + 1] == '=' && (token == "<" || token == ">" || token == "!"))
      return false;
    at += token.size();
    return true;
  }
  static std::unique_ptr<Node> Binary(std::string op, std::unique_ptr<Node> a, std::unique_ptr<Node> b) {
    if (!a || !b) return nullptr;
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::Binary;
    node->op = std::move(op);
    node->a = std::move(a);
    node->b = std::move(b);
    return node;
  }
  // Both branches are conditionals again, which groups chains to the right: in "n==1 ? 0 : n==2 ?
  // 1 : 2" the second test becomes c of the first.
  std::unique_ptr<Node> Conditional() {
    auto test = Level(0);
    if (!test || !Take("?")) return test;
    auto yes = Conditional();
    if (!Take(":")) return nullptr;
    auto no = Conditional();
    if (!yes || !no) return nullptr;
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::Conditional;
    node->a = std::move(test);
    node->b = std::move(yes);
    node->c = std::move(no);
    return node;
  }
  // Binary levels from the loosest: ||, &&, equality, comparison, additive, multiplicative.
  std::unique_ptr<Node> Level(int level) {
    static const std::vector<std::vector<std::string_view>> levels = {
        {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
    if (level == static_cast<int>(levels.size())) return Unary();
    auto left = Level(level + 1);
    // Each round wraps what was read so far as the left operand, so equal operators group to the
    // left: 10-4-3 is (10-4)-3 = 3.
    while (left) {
      bool matched = false;
      for (std::string_view op : levels[static_cast<size_t>(level)])
        if (Take(op)) {
          left = Binary(std::string(op), std::move(left), Level(level + 1));
          matched = true;
          break;
        }
      if (!matched) break;
    }
    return left;
  }
  std::unique_ptr<Node> Unary() {
    if (Take("!")) {
      auto inner = Unary();
      if (!inner) return nullptr;
      auto node = std::make_unique<Node>();
      node->kind = Node::Kind::Not;
      node->a = std::move(inner);
      return node;
    }
    if (Take("(")) {
      auto inner = Conditional();
      if (!Take(")")) return nullptr;
      return inner;
    }
    Skip();
    if (at < text.size() && text[at] == 'n') {
      ++at;
      auto node = std::make_unique<Node>();
      node->kind = Node::Kind::N;
      return node;
    }
    if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      auto node = std::make_unique<Node>();
      // Stops once the value reaches 100000000; a digit left over then makes Whole refuse the text
      // instead of letting the number overflow.
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && node->value < 100000000)
        node->value = node->value * 10 + static_cast<unsigned long>(text[at++] - '0');
      return node;
    }
    return nullptr;
  }

  std::string_view text;
  size_t at = 0;
};

unsigned long Eval(const Node& node, unsigned long n) {
  switch (node.kind) {
    case Node::Kind::Number: return node.value;
    case Node::Kind::N: return n;
    case Node::Kind::Not: return Eval(*node.a, n) == 0 ? 1 : 0;
    case Node::Kind::Conditional: return Eval(*node.a, n) != 0 ? Eval(*node.b, n) : Eval(*node.c, n);
    case Node::Kind::Binary: break;
  }
  // Both sides are computed even for || and &&. The result matches C's, since Eval has no side
  // effects and a zero divisor gives 0: "n && 10/n" is 0 for n = 0.
  unsigned long a = Eval(*node.a, n), b = Eval(*node.b, n);
  const std::string& op = node.op;
  if (op == "||") return (a || b) ? 1 : 0;
  if (op == "&&") return (a && b) ? 1 : 0;
  if (op == "==") return a == b ? 1 : 0;
  if (op == "!=") return a != b ? 1 : 0;
  if (op == "<") return a < b ? 1 : 0;
  if (op == "<=") return a <= b ? 1 : 0;
  if (op == ">") return a > b ? 1 : 0;
  if (op == ">=") return a >= b ? 1 : 0;
  if (op == "+") return a + b;
  // Unsigned, so 0 - 1 wraps to the largest value; whoever uses the result as an index must check
  // its range.
  if (op == "-") return a - b;
  if (op == "*") return a * b;
  if (op == "/") return b ? a / b : 0;  // a catalogue's division by zero gives form 0
  if (op == "%") return b ? a % b : 0;
  return 0;
}

}  // namespace

PluralExpression::PluralExpression(std::unique_ptr<Node> node) : root(std::move(node)) {}
// Defined here because destroying root needs the complete Node.
PluralExpression::~PluralExpression() = default;

std::unique_ptr<PluralExpression> PluralExpression::Parse(std::string_view text) {
  if (text.size() > 1000) return nullptr;  // a real rule is a line; deeper nesting is not one
  auto node = Parser(text).Whole();
  if (!node) return nullptr;
  // The constructor is private, out of reach of make_unique. It gets a non-null node here, which
  // Evaluate relies on.
  return std::unique_ptr<PluralExpression>(new PluralExpression(std::move(node)));
}

unsigned long PluralExpression::Evaluate(unsigned long n) const { return Eval(*root, n); }

}  // namespace engine::detail
