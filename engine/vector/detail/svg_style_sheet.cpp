/*
 * Turns CSS text into selector rules and finds the declarations that apply to one element. Add
 * strips comments, cuts the text into blocks, and for each selector of a comma list that
 * ParseSelector accepts stores one rule with its own copy of the block's declarations. Match tests
 * the rules against an element's ancestor path, working from the last compound back to the first,
 * then orders them by specificity and position. ParseDeclarations touches no sheet state, so it
 * serves bare declaration text as well as rule bodies.
 */
#include "engine/vector/detail/svg_style_sheet.h"

#include <algorithm>
#include <cctype>

#include <pugixml.hpp>

#include "engine/vector/detail/svg_numbers.h"

namespace engine::vector::detail {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Removes /* comments */.
std::string StripComments(std::string_view css) {
  std::string out;
  out.reserve(css.size());
  size_t i = 0;
  while (i < css.size()) {
    if (css.compare(i, 2, "/*") == 0) {
      size_t end = css.find("*/", i + 2);
      // An unterminated comment swallows the rest of the text.
      if (end == std::string_view::npos) break;
      i = end + 2;
      continue;
    }
    out.push_back(css[i++]);
  }
  return out;
}

bool HasClass(std::string_view classes, std::string_view name) {
  size_t i = 0;
  while (i < classes.size()) {
    while (i < classes.size() && IsSpace(classes[i])) ++i;
    size_t start = i;
    while (i < classes.size() && !IsSpace(classes[i])) ++i;
    if (classes.substr(start, i - start) == name) return true;
  }
  return false;
}

// The 0x80 bit lets the bytes of multi-byte UTF-8 names through; the cast is needed because
// isalnum is undefined for negative char values.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || (c & 0x80); }

}  // namespace

std::vector<StyleDeclaration> ParseDeclarations(std::string_view rawText) {
  std::vector<StyleDeclaration> out;
  // Declared outside the if because text may view into it until the loop ends.
  std::string withoutComments;
  std::string_view text = rawText;
  if (rawText.find("/*") != std::string_view::npos) text = withoutComments = StripComments(rawText);
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find(';', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(i, end - i);
    i = end + 1;
    size_t colon = item.find(':');
    if (colon == std::string_view::npos) continue;
    StyleDeclaration d;
    d.property = Lower(Trim(item.substr(0, colon)));
    std::string_view value = Trim(item.substr(colon + 1));
    // For "fill: red !important" the mark is cut off and the value becomes "red"; any other word
    // after '!' leaves the value as it is.
    size_t bang = value.rfind('!');
    if (bang != std::string_view::npos && Lower(Trim(value.substr(bang + 1))) == "important") {
      d.important = true;
      value = Trim(value.substr(0, bang));
    }
    d.value = std::string(value);
    if (!d.property.empty() && !d.value.empty()) out.push_back(std::move(d));
  }
  return out;
}

// Reads one selector without commas, left to right. On false the rule may be half filled, so the
// caller must drop it.
bool StyleSheet::ParseSelector(std::string_view text, Rule& rule) {
  text = Trim(text);
  if (text.empty()) return false;
  size_t i = 0;
  bool childNext = false;
  int ids = 0, classes = 0, types = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) break;
    if (text[i] == '>') {
      if (rule.compounds.empty() || childNext) return false;
      childNext = true;
      ++i;
      continue;
    }
    Compound c;
    // For "g > .a" the flag lands on .a, the right-hand side, which is where MatchFrom looks for
    // it.
    c.childOfPrevious = childNext;
    childNext = false;
    bool any = false;
    while (i < text.size() && !IsSpace(text[i]) && text[i] != '>') {
      char ch = text[i];
      if (ch == '*') {
        ++i;
        any = true;
      } else if (ch == '#' || ch == '.') {
        size_t start = ++i;
        while (i < text.size() && IsNameChar(text[i])) ++i;
        if (i == start) return false;
        std::string name(text.substr(start, i - start));
        if (ch == '#') {
          c.id = name;
          ++ids;
        } else {
          c.classes.push_back(name);
          ++classes;
        }
        any = true;
      } else if (IsNameChar(ch)) {
        size_t start = i;
        while (i < text.size() && IsNameChar(text[i])) ++i;
        c.tag = std::string(text.substr(start, i - start));
        ++types;
        any = true;
      } else if (ch == '[') {
        if (!ParseAttributeTest(text, i, c)) return false;
        ++classes;  // an attribute test weighs as much as a class
        any = true;
      } else {
        return false;  // pseudo-classes, '+', '~': not supported
      }
    }
    if (!any) return false;
    rule.compounds.push_back(std::move(c));
    // Longer chains are not written by drawing tools; the cap keeps matching cheap.
    if (rule.compounds.size() > 8) return false;
  }
  if (rule.compounds.empty() || childNext) return false;
  // Weighted so that one id outranks up to 99 classes: "g.a #b" gives 10000 + 100 + 1 = 10101.
  rule.specificity = ids * 10000 + classes * 100 + types;
  return true;
}

// Reads "[name]", "[name=value]", "[name op= 'value']" at text[i] ('['), leaving i past ']'.
bool StyleSheet::ParseAttributeTest(std::string_view text, size_t& i, Compound& c) {
  size_t close = text.find(']', i);
  if (close == std::string_view::npos) return false;
  std::string_view inside = Trim(text.substr(i + 1, close - i - 1));
  i = close + 1;
  Compound::AttributeTest test;
  size_t eq = inside.find('=');
  if (eq == std::string_view::npos) {
    test.name = std::string(inside);
  } else {
    // For "[href^='#a']" the text before '=' is "href^", so op becomes '^' and the name "href";
    // the quotes are taken off the value below.
    std::string_view name = inside.substr(0, eq);
    test.op = '=';
    if (!name.empty() && std::string_view("~|^$*").find(name.back()) != std::string_view::npos) {
      test.op = name.back();
      name.remove_suffix(1);
    }
    test.name = std::string(Trim(name));
    std::string_view value = Trim(inside.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    test.value = std::string(value);
  }
  if (test.name.empty()) return false;
  for (char ch : test.name)
    if (!IsNameChar(ch) && ch != ':') return false;
  c.attributes.push_back(std::move(test));
  return true;
}

void StyleSheet::Add(std::string_view cssText) {
  std::string css = StripComments(cssText);
  std::string_view s = css;
  size_t i = 0;
  while (i < s.size()) {
    size_t open = s.find('{', i);
    if (open == std::string_view::npos) break;
    std::string_view prelude = Trim(s.substr(i, open - i));
    // Find the matching close brace (at-rules may nest blocks).
    int depth = 1;
    size_t j = open + 1;
    while (j < s.size() && depth > 0) {
      if (s[j] == '{') ++depth;
      else if (s[j] == '}') --depth;
      ++j;
    }
    // A closed block leaves out its final brace; an unclosed one runs to the end of the text.
    // Counting depth lets an at-rule be skipped together with the blocks nested in it.
    std::string_view body = s.substr(open + 1, (depth == 0 ? j - 1 : j) - open - 1);
    i = j;
    if (prelude.empty() || prelude.front() == '@') continue;
    auto declarations = ParseDeclarations(body);
    size_t start = 0;
    while (start <= prelude.size()) {
      size_t comma = prelude.find(',', start);
      if (comma == std::string_view::npos) comma = prelude.size();
      Rule rule;
      // Each selector fails alone: in "g, a:hover" the first still becomes a rule.
      if (ParseSelector(prelude.substr(start, comma - start), rule)) {
        // Equals the rule's index, so it keeps rising across Add calls and settles ties in
        // specificity.
        rule.order = int(rules.size());
        rule.declarations = declarations;
        rules.push_back(std::move(rule));
      }
      start = comma + 1;
    }
  }
}

bool StyleSheet::MatchCompound(const Compound& c, const StyleElement& e) {
  if (!c.tag.empty() && c.tag != e.tag) return false;
  if (!c.id.empty() && c.id != e.id) return false;
  for (const auto& cls : c.classes)
    if (!HasClass(e.classes, cls)) return false;
  if (c.attributes.empty()) return true;
  if (!e.element) return false;
  // A pugixml node handle wraps a raw pointer; const is cast away only to rebuild the handle,
  // which is then just read.
  pugi::xml_node node(static_cast<pugi::xml_node_struct*>(const_cast<void*>(e.element)));
  for (const auto& test : c.attributes) {
    pugi::xml_attribute a = node.attribute(test.name.c_str());
    if (!a) return false;
    std::string_view v = a.value(), want = test.value;
    bool ok = true;
    switch (test.op) {
      case 0: break;
      case '=': ok = v == want; break;
      case '~': ok = !want.empty() && HasClass(v, want); break;
      // With want "en" this takes "en" and "en-US" but not "english"; the size test guards the
      // index.
      case '|': ok = v == want || (v.size() > want.size() && v.substr(0, want.size()) == want && v[want.size()] == '-'); break;
      // An empty value would be a prefix of everything, so this and the next two tests reject it,
      // as CSS asks.
      case '^': ok = !want.empty() && v.substr(0, want.size()) == want; break;
      case '$': ok = !want.empty() && v.size() >= want.size() && v.substr(v.size() - want.size()) == want; break;
      case '*': ok = !want.empty() && v.find(want) != std::string_view::npos; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Matches compounds [0..compound] against path[0..element], compound `compound` at
// exactly `element`.
bool StyleSheet::MatchFrom(const Rule& rule, int compound, const std::vector<StyleElement>& path, int element) {
  if (!MatchCompound(rule.compounds[compound], path[element])) return false;
  if (compound == 0) return true;
  if (rule.compounds[compound].childOfPrevious) return element > 0 && MatchFrom(rule, compound - 1, path, element - 1);
  // Every ancestor may have to be tried, as the nearest can fail further left: for "a > b c" on
  // the path a, b, b, c the inner b has no a as parent, but the outer one does.
  for (int a = element - 1; a >= 0; --a)
    if (MatchFrom(rule, compound - 1, path, a)) return true;
  return false;
}

std::vector<const StyleDeclaration*> StyleSheet::Match(const std::vector<StyleElement>& path) const {
  std::vector<const Rule*> matched;
  if (path.empty()) return {};
  int last = int(path.size()) - 1;
  for (const auto& rule : rules)
    if (MatchFrom(rule, int(rule.compounds.size()) - 1, path, last)) matched.push_back(&rule);
  std::stable_sort(matched.begin(), matched.end(), [](const Rule* a, const Rule* b) {
    return a->specificity != b->specificity ? a->specificity < b->specificity : a->order < b->order;
  });
  std::vector<const StyleDeclaration*> out;
  // The pointers go into the sheet's own rules, so the sheet must outlive them. Important
  // declarations keep their place here and are told apart only by their flag.
  for (const Rule* r : matched)
    for (const auto& d : r->declarations) out.push_back(&d);
  return out;
}

}  // namespace engine::vector::detail
