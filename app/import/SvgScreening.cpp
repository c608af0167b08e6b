/*
 * Decides whether SVG text may be imported, answering with an empty string for yes or one line
 * with the reason for no. Refusal tests the size and the raw opening text before it parses
 * anything, then Check walks the tree and hands each node to CheckNode. The first problem found
 * ends the walk.
 */
#include "app/import/SvgScreening.h"
#include "app/common/Translate.h"

#include <algorithm>
#include <cctype>

#include <pugixml.hpp>

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Drops a namespace prefix, so xlink:href is treated as href and svg:script as script.
std::string_view LocalName(std::string_view name) {
  size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string CheckNode(const pugi::xml_node& child);

// A reference inside this file: "#id", or "url(#id)" in a value.
bool ReachesOutside(std::string_view value) {
  // Lower case first, so URL( is found as well. Every url( is looked at: url('#a') stays inside,
  // while any other target, or a value that ends right there, counts as outside.
  std::string lower = Lower(value);
  size_t at = 0;
  while ((at = lower.find("url(", at)) != std::string::npos) {
    at += 4;
    while (at < lower.size() && (lower[at] == ' ' || lower[at] == '\'' || lower[at] == '"')) ++at;
    if (at >= lower.size() || lower[at] != '#') return true;
  }
  return lower.find("@import") != std::string::npos;
}

std::string CheckNode(const pugi::xml_node& child) {
  // Refuses every processing instruction. The XML declaration is not among them, as pugixml gives
  // it a type of its own.
  if (child.type() == pugi::node_pi) return TrNoop("the SVG asks for an outside style sheet");
  if (child.type() == pugi::node_doctype) {
    std::string_view value = child.value();
    // A bracket opens the DOCTYPE's internal part, where entities are declared; a plain DOCTYPE
    // passes.
    if (value.find('[') != std::string_view::npos) return TrNoop("the SVG declares its own entities (entity expansion)");
    return {};
  }
  if (child.type() != pugi::node_element) {
    // Style rules arrive as text or CDATA, but the test applies to text in any element.
    if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) && ReachesOutside(child.value()))
      return TrNoop("the SVG refers to an outside file in its styles");
    return {};
  }
  std::string name = Lower(LocalName(child.name()));
  if (name == "script") return TrNoop("the SVG holds a script");
  if (name == "foreignobject" || name == "iframe") return TrNoop("the SVG embeds web content");
  for (pugi::xml_attribute attribute = child.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    std::string attributeName = Lower(attribute.name());
    std::string_view value = attribute.value();
    // Any longer name starting with "on", such as onclick, counts as an event handler.
    if (attributeName.size() > 2 && attributeName.compare(0, 2, "on") == 0) return "the SVG holds a script (" + attributeName + ")";
    if (LocalName(attributeName) == "href") {
      // An empty link or a "#id" passes. Only an image element may also carry inline data; the 11
      // characters compared are the length of "data:image/".
      if (!value.empty() && value.front() != '#' && !(name == "image" && Lower(value.substr(0, 11)) == "data:image/"))
        return "the SVG refers to an outside file (" + std::string(value.substr(0, 60)) + ")";
    } else if (ReachesOutside(value)) {
      return "the SVG refers to an outside file in " + attributeName;
    }
  }
  return {};
}

// Walks the whole tree in document order without recursion (a file may nest deeply).
std::string Check(const pugi::xml_node& root) {
  // Goes to the first child if there is one, else climbs until a node has a next sibling. Coming
  // back up to the root ends the walk.
  for (pugi::xml_node child = root.first_child(); child;) {
    std::string problem = CheckNode(child);
    if (!problem.empty()) return problem;
    if (child.first_child()) {
      child = child.first_child();
      continue;
    }
    while (child && !child.next_sibling() && child != root) child = child.parent();
    if (!child || child == root) break;
    child = child.next_sibling();
  }
  return {};
}

}  // namespace

bool SvgScreening::LooksLikeSvg(std::string_view text) {
  // Only the first 4096 characters count, so an svg tag that starts later is not recognised.
  return Lower(text.substr(0, 4096)).find("<svg") != std::string::npos;
}

std::string SvgScreening::Refusal(std::string_view text) {
  if (text.size() > kMaxBytes) return TrNoop("the SVG is larger than 16 MB");
  std::string head = Lower(text.substr(0, 65536));
  // Done on the raw text so that declared entities are refused before the parser sees them.
  if (head.find("<!entity") != std::string::npos) return TrNoop("the SVG declares its own entities (entity expansion)");
  pugi::xml_document document;
  // DOCTYPE and processing instructions are not part of parse_default; without the two extra flags
  // CheckNode would never meet them.
  pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_doctype | pugi::parse_pi);
  if (!parsed) return std::string("the SVG is not well-formed XML (") + parsed.description() + ")";
  return Check(document);
}
