/*
 * Passes typed text, dropped files and the editing keys to TextEntry; the result tells the caller
 * whether to stop there.
 */
#include "engine/window/sdl_text_events.h"

#include <SDL.h>

#include "engine/input/text_entry.h"

namespace engine {

bool SdlTextEvents::Handle(SDL_Event& event) {
  switch (event.type) {
    case SDL_TEXTINPUT:
      TextEntry::Type(event.text.text);
      return true;
    case SDL_DROPFILE:
      if (event.drop.file) {
        // Copied before SDL's string is freed, since DropFile needs the path afterwards; the null
        // leaves no dangling pointer in the event.
        std::string path = event.drop.file;
        SDL_free(event.drop.file);
        event.drop.file = nullptr;
        TextEntry::DropFile(path);
      }
      return true;
    case SDL_KEYDOWN:
      // The keys still go on to the pointer translator (the back key, shortcuts).
      if (event.key.keysym.sym == SDLK_BACKSPACE) TextEntry::Erase();
      if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) TextEntry::Submit();
      return false;
    default:
      return false;
  }
}

}  // namespace engine
