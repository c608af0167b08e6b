/*
 * Rewrites a document's text so that references to entities declared in its own DOCTYPE are
 * replaced by their values. ExpandInternalEntities locates the bracketed subset, ReadDeclarations
 * turns it into a table, and Expand copies the rest of the text, calling itself for the value of
 * each entity it meets. Values are stored raw and expanded at each use, so they may refer to
 * entities declared later.
 */
#include "engine/vector/detail/svg_entities.h"

#include <cctype>
#include <map>

namespace engine::vector::detail {
namespace {

// Any byte with the high bit set counts as part of a name, which accepts multi-byte UTF-8 names
// without decoding them. The cast keeps negative chars out of isalpha.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':' || (c & 0x80); }
bool IsNameChar(char c) {
  return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

using EntityTable = std::map<std::string, std::string, std::less<>>;

// Reads the <!ENTITY name "value"> declarations of an internal subset.
void ReadDeclarations(std::string_view subset, EntityTable& table) {
  size_t i = 0;
  while ((i = subset.find("<!ENTITY", i)) != std::string_view::npos) {
    // 8 is the length of "<!ENTITY"; stepping past it guarantees progress on each continue below.
    i += 8;
    while (i < subset.size() && IsBlank(subset[i])) ++i;
    if (i < subset.size() && subset[i] == '%') continue;  // parameter entity: not used
    size_t start = i;
    while (i < subset.size() && IsNameChar(subset[i])) ++i;
    std::string name(subset.substr(start, i - start));
    while (i < subset.size() && IsBlank(subset[i])) ++i;
    if (name.empty() || i >= subset.size() || (subset[i] != '"' && subset[i] != '\'')) continue;  // SYSTEM/PUBLIC
    char quote = subset[i++];
    size_t end = subset.find(quote, i);
    // An unclosed value ends the scan, but the declarations read so far stay in the table.
    if (end == std::string_view::npos) return;
    table.emplace(std::move(name), std::string(subset.substr(i, end - i)));  // the first declaration wins
    i = end + 1;
  }
}

// Appends text with its entity references replaced; false past the bounds.
bool Expand(std::string_view text, const EntityTable& table, int depth, size_t limit, std::string& out) {
  // With a = "1&b;" and b = "2", the text "x&a;y" becomes "x12y". The limit applies to the whole
  // of out, not to one entity's share.
  size_t i = 0;
  while (i < text.size()) {
    size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) amp = text.size();
    out.append(text.substr(i, amp - i));
    if (out.size() > limit) return false;
    if (amp == text.size()) break;
    size_t semi = amp + 1;
    while (semi < text.size() && IsNameChar(text[semi])) ++semi;
    auto it = semi < text.size() && text[semi] == ';' && semi > amp + 1 ? table.find(text.substr(amp + 1, semi - amp - 1))
                                                                        : table.end();
    // Only the '&' is copied here; the characters after it follow as ordinary text on the next
    // turn, so "&#38;" passes through whole.
    if (it == table.end()) {  // a predefined or character reference, or a stray '&': for the XML parser
      out.push_back('&');
      i = amp + 1;
      continue;
    }
    // The document is depth 0 and values are expanded at depths 1 to 8, so a known reference
    // inside a depth 8 value fails. This is also what stops an entity that refers to itself.
    if (depth >= kMaxEntityDepth || !Expand(it->second, table, depth + 1, limit, out)) return false;
    i = semi + 1;
  }
  return true;
}

}  // namespace

EntityExpansion ExpandInternalEntities(std::string_view text, std::string& out) {
  size_t doctype = text.find("<!DOCTYPE");
  if (doctype == std::string_view::npos) return EntityExpansion::None;
  size_t open = text.find_first_of("[>", doctype);
  // A '>' before any '[' means the DOCTYPE has no internal subset.
  if (open == std::string_view::npos || text[open] != '[') return EntityExpansion::None;
  size_t close = text.find("]", open);
  if (close == std::string_view::npos) return EntityExpansion::None;
  size_t end = text.find('>', close);
  if (end == std::string_view::npos) return EntityExpansion::None;
  EntityTable table;
  ReadDeclarations(text.substr(open + 1, close - open - 1), table);
  if (table.empty()) return EntityExpansion::None;
  std::string expanded;
  expanded.reserve(text.size());
  expanded.append(text.substr(0, doctype));  // the DOCTYPE itself is dropped: its job is done
  // The limit grows with the input: a 1 MB document may reach 5 MB.
  size_t limit = text.size() + kMaxEntityExpansion;
  if (!Expand(text.substr(end + 1), table, 0, limit, expanded)) return EntityExpansion::TooLarge;
  // Assigned only on success, so out is untouched after TooLarge as well.
  out = std::move(expanded);
  return EntityExpansion::Expanded;
}

}  // namespace engine::vector::detail
