#include "engine/storage/xml_document.h"

#include <pugixml.hpp>

#include <cstdio>

namespace engine {

namespace {

constexpr std::string_view kNamespaces =
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"";

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          char reference[8];
          std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(c));
          out += reference;
        } else {
          out.push_back(c);
        }
    }
  }
}

// A generous guess of the text's size, so the output grows at most once or twice.
size_t EstimateSize(const XmlElement& element, int depth) {
  size_t size = static_cast<size_t>(depth) * 4 + element.name.size() * 2 + element.text.size() + 8;
  for (const XmlElement& child : element.children) size += EstimateSize(child, depth + 1);
  return size;
}

void WriteElement(std::string& out, const XmlElement& element, int depth, bool isRoot) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += '<';
  out += element.name;
  if (isRoot) out += kNamespaces;
  if (element.nil) {
    out += " xsi:nil=\"true\" />";
    return;
  }
  if (element.children.empty()) {
    if (element.text.empty()) {
      out += " />";
      return;
    }
    out += '>';
    AppendEscaped(out, element.text);
  } else {
    out += '>';
    for (const XmlElement& child : element.children) {
      out += '\n';
      WriteElement(out, child, depth + 1, false);
    }
    out += '\n';
    out.append(static_cast<size_t>(depth) * 2, ' ');
  }
  out += "</";
  out += element.name;
  out += '>';
}

std::string_view LocalName(const char* name) {
  std::string_view view(name);
  size_t colon = view.find(':');
  return colon == std::string_view::npos ? view : view.substr(colon + 1);
}

bool IsNil(const pugi::xml_node& node) {
  for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    if (LocalName(attribute.name()) == "nil") {
      std::string_view value(attribute.value());
      return value == "true" || value == "1";
    }
  }
  return false;
}

// Iterative, and refusing documents nested deeper than kMaxDepth, so a hostile document
// can exhaust neither the stack here nor in the tree's destructor.
constexpr int kMaxDepth = 256;

bool Convert(const pugi::xml_node& top, XmlElement& root) {
  struct Pending {
    pugi::xml_node node;
    XmlElement* element;
    int depth;
  };
  std::vector<Pending> work{{top, &root, 1}};
  std::vector<pugi::xml_node> elementChildren;
  while (!work.empty()) {
    Pending item = work.back();
    work.pop_back();
    if (item.depth > kMaxDepth) return false;
    item.element->name = LocalName(item.node.name());
    item.element->nil = item.node.first_attribute() && IsNil(item.node);
    // One walk over the children: element children are counted into a local list first,
    // so the element's vector is sized once and its addresses stay put.
    elementChildren.clear();
    for (pugi::xml_node child = item.node.first_child(); child; child = child.next_sibling()) {
      pugi::xml_node_type type = child.type();
      if (type == pugi::node_element) elementChildren.push_back(child);
      else if (type == pugi::node_pcdata || type == pugi::node_cdata) item.element->text += child.value();
    }
    if (elementChildren.empty()) continue;
    item.element->children.resize(elementChildren.size());
    for (size_t i = 0; i < elementChildren.size(); ++i)
      work.push_back({elementChildren[i], &item.element->children[i], item.depth + 1});
  }
  return true;
}

}  // namespace

std::string XmlDocument::Write(const XmlElement& root) {
  std::string out;
  out.reserve(EstimateSize(root, 0) + 160);
  out = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n";
  WriteElement(out, root, 0, true);
  return out;
}

XmlParseResult XmlDocument::Parse(std::string_view text) {
  XmlParseResult result;
  pugi::xml_document document;
  // The declared encoding is ignored: the text is UTF-8 whatever the declaration says.
  // Whitespace-only text between elements is dropped by the parser (no parse_ws_pcdata).
  pugi::xml_parse_result parsed = document.load_buffer(
      text.data(), text.size(), pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_declaration,
      pugi::encoding_utf8);
  pugi::xml_node top = document.document_element();
  if (!parsed || !top) {
    result.error = XmlError::Malformed;
    result.message = parsed ? std::string("no root element")
                            : std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
    return result;
  }
  if (!Convert(top, result.root)) {
    result = XmlParseResult{};
    result.error = XmlError::Malformed;
    result.message = "elements nested deeper than " + std::to_string(kMaxDepth);
  }
  return result;
}

}  // namespace engine
