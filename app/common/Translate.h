// The markers of the texts the player reads: Tr("Save") gives the text in the player's
// language, TrN("{0} picture", "{0} pictures", n) the form for a count. xgettext finds
// them by these names (po/check_translations.cmake); catalogue data (artwork and category
// names) is never passed through them.
#pragma once

#include <string>
#include <string_view>

#include "engine/device/translations.h"

inline std::string Tr(std::string_view source) { return engine::Translations::Get(source); }

// Marks a text in a table or constant for extraction; Tr translates it where it is shown.
constexpr const char* TrNoop(const char* source) { return source; }

inline std::string TrN(std::string_view singular, std::string_view plural, unsigned long count) {
  return engine::Translations::GetPlural(singular, plural, count);
}
