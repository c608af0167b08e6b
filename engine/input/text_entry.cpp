/*
 * Gathers typing in one shared record until Take hands it over and resets it.
 */
#include "engine/input/text_entry.h"

namespace engine {

TextEntry::Typed& TextEntry::Pending() {
  static Typed pending;
  return pending;
}

void TextEntry::Type(const std::string& utf8) { Pending().text += utf8; }

void TextEntry::Erase() {
  Typed& pending = Pending();
  // Erasing cancels untaken text first: "ab", three erases, then "c" leaves text "c" and erased 1.
  if (!pending.text.empty()) EraseLast(pending.text);
  else ++pending.erased;
}

void TextEntry::Submit() { Pending().submitted = true; }

void TextEntry::DropFile(const std::string& path) { OnFileDropped.Raise(path); }

TextEntry::Typed TextEntry::Take() {
  Typed taken = std::move(Pending());
  Pending() = {};
  return taken;
}

void TextEntry::EraseLast(std::string& utf8) {
  // For "é" (C3 A9), A9 is a continuation byte, so C3 goes too.
  while (!utf8.empty()) {
    unsigned char last = static_cast<unsigned char>(utf8.back());
    utf8.pop_back();
    if ((last & 0xC0) != 0x80) break;  // the lead byte (or an ASCII character) ends it
  }
}

}  // namespace engine
