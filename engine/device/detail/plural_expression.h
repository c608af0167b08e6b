// The plural rule of a gettext catalogue ("n==1 ? 0 : n==2 ? 1 : n%100>=3 && n%100<=10 ? 3 :
// ..."): the C expression of its Plural-Forms header, parsed once and evaluated per count.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace engine::detail {

class PluralExpression {
 public:
  struct Node;
  // Null for text that is not such an expression (the caller falls back to n != 1).
  static std::unique_ptr<PluralExpression> Parse(std::string_view text);
  ~PluralExpression();
  // The form index for a count (never negative).
  unsigned long Evaluate(unsigned long n) const;

 private:
  explicit PluralExpression(std::unique_ptr<Node> root);
  std::unique_ptr<Node> root;
};

}  // namespace engine::detail
