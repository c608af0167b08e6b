/*
 * Passes text to and from SDL; GetText copies SDL's buffer before freeing it, null becoming empty.
 */
#include "engine/window/sdl_clipboard.h"

#include <SDL.h>

namespace engine {

bool SdlClipboard::SetText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

std::string SdlClipboard::GetText() {
  char* text = SDL_GetClipboardText();
  std::string copy = text ? text : "";
  SDL_free(text);
  return copy;
}

}  // namespace engine
