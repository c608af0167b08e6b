/*
 * Builds and searches the element tree, where each parent owns its children by value.
 */
#include "engine/storage/xml_element.h"

namespace engine {

XmlElement& XmlElement::Add(std::string childName, std::string childText) {
  // The reference lasts only until this parent's children change: another Add may move them.
  return children.emplace_back(std::move(childName), std::move(childText));
}

const XmlElement* XmlElement::FindChild(std::string_view childName) const {
  for (const XmlElement& child : children) {
    if (child.name == childName) return &child;
  }
  return nullptr;
}

}  // namespace engine
