// engine/storage plain XML tree of the object mapping: element names (local names,
// without any namespace prefix), text, children in document order, and the xsi:nil flag
// of a null value. Records map themselves to and from this tree; XmlDocument reads and
// writes its text, so the game never sees the XML library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct XmlElement {
  std::string name;
  std::string text;  // text content of an element without children
  bool nil = false;  // xsi:nil="true": a null value
  std::vector<XmlElement> children;

  XmlElement() = default;
  explicit XmlElement(std::string name, std::string text = {}) : name(std::move(name)), text(std::move(text)) {}

  // Appends a child and gives it.
  XmlElement& Add(std::string childName, std::string childText = {});
  // The first child of that name, or null.
  const XmlElement* FindChild(std::string_view childName) const;
};

}  // namespace engine
