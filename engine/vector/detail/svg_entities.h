// Internal: the internal DTD subset's general entities (<!ENTITY name "text">), which
// drawing tools (Illustrator among them) use for namespaces and repeated values. They
// are expanded in the text before the XML parser sees it; external entities (SYSTEM,
// PUBLIC) and parameter entities are never read, and the expansion is bounded so that
// nested entities cannot blow a small file up.
#pragma once

#include <string>
#include <string_view>

namespace engine::vector::detail {

// The most bytes expansion may add to a document, and the deepest nesting followed.
inline constexpr size_t kMaxEntityExpansion = 4u << 20;
inline constexpr int kMaxEntityDepth = 8;

enum class EntityExpansion { None, Expanded, TooLarge };

// When text declares internal entities, out = text with every reference to them
// (outside the DOCTYPE) replaced, and Expanded. None: nothing to expand (out untouched).
// TooLarge: the expansion passed the bounds.
EntityExpansion ExpandInternalEntities(std::string_view text, std::string& out);

}  // namespace engine::vector::detail
