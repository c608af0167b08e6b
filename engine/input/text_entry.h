// Typed text and dropped files, as the window delivers them: text typed since the
// last frame (UTF-8, already composed by the desktop's input method), erase and enter
// presses, and files dropped on the window. Whoever shows a text field takes the typed
// text each frame; files dropped are announced at once through OnFileDropped.
#pragma once

#include <string>

#include "engine/core/event.h"

namespace engine {

class TextEntry {
 public:
  static void Type(const std::string& utf8);
  static void Erase();   // the erase key (Backspace)
  static void Submit();  // the enter key
  static void DropFile(const std::string& path);

  // What was typed since the last call, the erase presses among it counted apart:
  // the taker removes `erased` characters from its end first.
  struct Typed {
    std::string text;
    int erased = 0;
    bool submitted = false;
    bool Empty() const { return text.empty() && erased == 0 && !submitted; }
  };
  static Typed Take();
  // Removes the last code point of a UTF-8 text (for the taker's erase).
  static void EraseLast(std::string& utf8);

  static inline Event<const std::string&> OnFileDropped;

 private:
  static Typed& Pending();
};

}  // namespace engine
