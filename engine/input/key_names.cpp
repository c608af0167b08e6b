/*
 * Translates between key names and Key values through one small table, with digits handled by
 * arithmetic instead. Lookups scan the table in order, so several names may lead to one key, while
 * a key leads back to its first name only. Modifier lists are parsed separately into a bit mask.
 */
#include "engine/input/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

struct Named {
  const char* name;
  Key key;
};

// Canonical names first: NameOf gives the first entry of a key.
constexpr std::array kNames{
    Named{"Escape", Key::Escape}, Named{"Esc", Key::Escape},    Named{"Back", Key::Escape},
    Named{"Space", Key::Space},   Named{"Enter", Key::Return},  Named{"Return", Key::Return},
    Named{"Tab", Key::Tab},       Named{"Left", Key::Left},     Named{"Right", Key::Right},
    Named{"Up", Key::Up},         Named{"Down", Key::Down},     Named{"PageUp", Key::PageUp},
    Named{"PgUp", Key::PageUp},   Named{"PageDown", Key::PageDown}, Named{"PgDn", Key::PageDown},
    Named{"Home", Key::Home},     Named{"End", Key::End},       Named{"Plus", Key::Plus},
    Named{"+", Key::Plus},        Named{"Minus", Key::Minus},   Named{"-", Key::Minus},
    Named{"H", Key::H},           Named{"Z", Key::Z},           Named{"Y", Key::Y},
    Named{"Control", Key::LeftControl},
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold.
std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

}  // namespace

std::optional<Key> KeyNames::KeyOf(std::string_view name) {
  // Relies on Digit0 to Digit9 being consecutive in Key: "7" gives Digit0 + 7. "10" fails the
  // length test and finds no table entry.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Digit0) + (name[0] - '0'));
  std::string wanted = Lower(name);
  for (const Named& n : kNames)
    if (Lower(n.name) == wanted) return n.key;
  return std::nullopt;
}

std::string KeyNames::NameOf(Key key) {
  int index = static_cast<int>(key) - static_cast<int>(Key::Digit0);
  if (index >= 0 && index <= 9) return std::string(1, char('0' + index));
  for (const Named& n : kNames)
    if (n.key == key) return n.name;
  // A placeholder for keys outside the table; KeyOf does not accept it back.
  return "?";
}

std::optional<int> KeyNames::ModifiersOf(std::string_view names) {
  int bits = 0;
  std::string all = Lower(names);
  size_t start = 0;
  // "ctrl+shift" yields the words at 0 and 5, then start becomes 11, past the size of 10, and the
  // loop ends. Empty words are skipped, so an empty text gives 0, not none. Spaces are not
  // trimmed.
  while (start <= all.size()) {
    size_t end = all.find_first_of("+,", start);
    if (end == std::string::npos) end = all.size();
    std::string word = all.substr(start, end - start);
    if (word == "shift") bits |= kModShift;
    else if (word == "ctrl" || word == "control") bits |= kModControl;
    else if (word == "alt") bits |= kModAlt;
    else if (!word.empty()) return std::nullopt;
    start = end + 1;
  }
  return bits;
}

}  // namespace engine
