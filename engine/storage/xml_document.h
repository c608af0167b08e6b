// engine/storage XML text of the object mapping, in the shape the platform's default XML
// object serialiser writes (so files of earlier installations and ours look the same):
//
//   <?xml version="1.0" encoding="utf-16"?>
//   <Root xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
//     <field>text</field>
//     <list />
//   </Root>
//
// "utf-16" is what that serialiser declares when it writes to an in-memory string; the
// text itself travels as UTF-8, and the reader ignores the declared encoding.
#pragma once

#include <string>
#include <string_view>

#include "engine/storage/xml_element.h"

namespace engine {

enum class XmlError {
  None,
  Malformed,  // not well-formed XML (or empty)
};

struct XmlParseResult {
  XmlError error = XmlError::None;
  std::string message;  // the parser's description of a Malformed text, with its offset
  XmlElement root;
  bool Ok() const { return error == XmlError::None; }
};

class XmlDocument {
 public:
  // Two-space indentation, "\n" line ends, empty elements as "<name />", null values as
  // <name xsi:nil="true" />, no line end after the root's closing tag.
  static std::string Write(const XmlElement& root);
  // Reads any well-formed document whatever its declaration, namespaces or indentation.
  // Text of an element is its character data and CDATA joined; names lose their prefix.
  static XmlParseResult Parse(std::string_view text);
};

}  // namespace engine
