// The SDL events of typing and dropping, handed to the input module's TextEntry:
// SDL_TEXTINPUT, Backspace and Enter presses, and SDL_DROPFILE (the dropped file's
// path; SDL's copy is freed here).
#pragma once

union SDL_Event;

namespace engine {

class SdlTextEvents {
 public:
  // True when the event was a text or drop event and needs nothing else.
  static bool Handle(SDL_Event& event);
};

}  // namespace engine
