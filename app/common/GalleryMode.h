#pragma once

// The gallery mode. Basic, daily and story artworks are coloured by number and share
// an artwork's numbered-mode files; freestyle has its own. Declared below the gallery
// manager so that the previews, which name files and cache entries by mode, can read it.
enum class eState { Basic = 0, Freestyle = 1, Daily = 2, Story = 3 };

// "Basic", "Freestyle", "Daily" or "Story".
inline const char* StateName(eState state) {
  switch (state) {
    case eState::Basic: return "Basic";
    case eState::Freestyle: return "Freestyle";
    case eState::Daily: return "Daily";
    case eState::Story: return "Story";
  }
  return "Basic";
}
