// Internal: the CSS of <style> elements and style attributes: type, class, id,
// attribute ([a], [a=v], [a~=v], [a|=v], [a^=v], [a$=v], [a*=v]), universal, compound,
// descendant and child selectors, with specificity and order.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::vector::detail {

struct StyleDeclaration {
  std::string property;
  std::string value;
  bool important = false;
};

// Splits "a: b; c: d !important" into declarations (property names lower-cased;
// /* comments */ dropped).
std::vector<StyleDeclaration> ParseDeclarations(std::string_view text);

// What a selector needs to know about an element.
struct StyleElement {
  std::string_view tag;
  std::string_view id;
  std::string_view classes;  // the class attribute, space separated
  const void* element = nullptr;  // the XML element (pugixml's node), for attribute selectors
};

class StyleSheet {
 public:
  // Adds the rules of one <style> text; unsupported rules and at-rules are skipped.
  void Add(std::string_view css);
  bool Empty() const { return rules.empty(); }

  // Declarations of the matching rules, lowest precedence first. `path` holds the
  // element's ancestors outermost first and the element itself last.
  std::vector<const StyleDeclaration*> Match(const std::vector<StyleElement>& path) const;

 private:
  struct Compound {
    std::string tag;  // empty = any
    std::string id;
    std::vector<std::string> classes;
    struct AttributeTest {
      std::string name, value;
      char op = 0;  // 0: present, '=': equal, '~' '|' '^' '$' '*': as in CSS
    };
    std::vector<AttributeTest> attributes;
    bool childOfPrevious = false;  // joined to the compound before it by '>'
  };
  struct Rule {
    std::vector<Compound> compounds;  // outermost first
    int specificity = 0;
    int order = 0;
    std::vector<StyleDeclaration> declarations;
  };
  static bool ParseSelector(std::string_view text, Rule& rule);
  static bool ParseAttributeTest(std::string_view text, size_t& i, Compound& c);
  static bool MatchCompound(const Compound& c, const StyleElement& e);
  static bool MatchFrom(const Rule& rule, int compound, const std::vector<StyleElement>& path, int element);

  std::vector<Rule> rules;
};

}  // namespace engine::vector::detail
