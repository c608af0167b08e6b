// engine/device: the player's language for interface texts, from gettext catalogues
// (<locale dir>/<language>/LC_MESSAGES/<domain>.mo, compiled from the .po files at build).
// The catalogue follows the messages culture (Culture::Current(Category::Messages)): a
// changed --locale, variable or setting loads the new one on the next look-up. A missing
// catalogue or entry gives the English source text. One thread (the game's) reads it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Translations {
 public:
  // Where the catalogues are and their domain; the default is the folder "locale" beside
  // the assets (share/locale of the install, build/<preset>/share/locale in a build),
  // else share/locale beside the executable's folder.
  static void SetLocation(std::string folder, std::string domain = "numbrush");
  // The text in the player's language; the source itself when untranslated.
  static std::string Get(std::string_view source);
  // The form for a count ("{0} picture" / "{0} pictures"); the English rule without a
  // catalogue. "{0}" in the result is replaced by the count.
  static std::string GetPlural(std::string_view singular, std::string_view plural, unsigned long count);
  // Whether the language in use is written right to left (its layouts mirror).
  static bool IsRightToLeft();
  // The language whose catalogue is in use ("fr"); empty when none (English).
  static std::string LoadedLanguage();
  // Loads the catalogue for a culture name now ("fr_FR" tries fr_FR, then fr); false
  // when there is none. Get loads on its own; this is for start-up and benchmarks.
  static bool Load(const std::string& cultureName);
};

}  // namespace engine
