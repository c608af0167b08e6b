/*
 * Looks up interface texts in a gettext catalogue that is read into memory on demand. Each look-up
 * goes through Current, which compares the messages culture with the one the shared catalogue was
 * chosen for and calls Load when they differ. Load finds the file through Folder, has ReadMo
 * decode it and then replaces the shared catalogue as a whole. The state has no lock, so all calls
 * belong on one thread.
 */
#include "engine/device/translations.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/device/culture.h"
#include "engine/device/detail/plural_expression.h"

namespace engine {
namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr size_t kMaxCatalogueBytes = 16 * 1024 * 1024;

struct Catalogue {
  std::string culture;   // the culture name it was chosen for
  std::string language;  // the folder it came from; empty: none found
  std::unordered_map<std::string, std::vector<std::string>> entries;  // msgid -> forms
  // Null when the header has no readable rule; GetPlural then uses n != 1.
  std::unique_ptr<detail::PluralExpression> plural;
  unsigned long forms = 2;
  // Set even when no file was found, so a missing catalogue is not searched for again at each
  // look-up.
  bool loaded = false;
};

struct State {
  // Empty means that Folder picks the place.
  std::string folder;
  std::string domain = "numbrush";
  Catalogue catalogue;
};

State& Shared() {
  static State state;
  return state;
}

std::string Folder() {
  State& s = Shared();
  if (!s.folder.empty()) return s.folder;
  // Beside the assets (an installed game, or a build run with its own share/), else beside
  // the executable's share/ (a build run on the source assets folder).
  std::error_code error;
  std::string besideAssets = Application::AssetsPath() + "/../locale";
  if (std::filesystem::is_directory(besideAssets, error)) return besideAssets;
  std::string executable = Application::ExecutableFolder();
  if (!executable.empty()) return executable + "/../share/locale";
  return besideAssets;
}

// Reads a .mo file: magic, revision, count, offsets of the source and translation tables,
// each entry a length and an offset. Anything out of bounds ends the read with a log line.
bool ReadMo(const std::string& path, Catalogue& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The minimum size also covers the header words read below, which end at byte 20.
  if (bytes.size() < 28 || bytes.size() > kMaxCatalogueBytes) {
    Log::Warning("[Translations] " + path + " is not a message catalogue");
    return false;
  }
  // Copies the bytes because an offset need not be aligned; it checks no bounds, so callers do
  // that first.
  auto word = [&](size_t at, bool swap) -> uint32_t {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return swap ? __builtin_bswap32(v) : v;
  };
  // The magic number shows the byte order: if it matches only when swapped, every later word is
  // swapped too.
  bool swap = word(0, false) != kMagic;
  if (swap && word(0, true) != kMagic) {
    Log::Warning("[Translations] " + path + " is not a message catalogue");
    return false;
  }
  uint32_t count = word(8, swap), sources = word(12, swap), targets = word(16, swap);
  // Adds in 64 bits, since in 32 bits an offset of 4294967295 plus a length of 2 would wrap to 1
  // and seem to fit.
  auto fits = [&](uint64_t at, uint64_t length) { return at + length <= bytes.size(); };
  if (!fits(sources, uint64_t{count} * 8) || !fits(targets, uint64_t{count} * 8)) {
    Log::Warning("[Translations] " + path + " is cut short");
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t sourceLength = word(sources + i * 8, swap), sourceAt = word(sources + i * 8 + 4, swap);
    uint32_t targetLength = word(targets + i * 8, swap), targetAt = word(targets + i * 8 + 4, swap);
    if (!fits(sourceAt, sourceLength) || !fits(targetAt, targetLength)) {
      Log::Warning("[Translations] " + path + " has an entry outside the file");
      return false;
    }
    std::string source(bytes.data() + sourceAt, sourceLength);
    source = source.substr(0, source.find('\0'));  // a plural entry: the singular is the key
    std::vector<std::string> forms;
    std::string_view target(bytes.data() + targetAt, targetLength);
    // Forms are separated by zero bytes: "image\0images" gives two. An empty translation gives one
    // empty form, which the look-ups treat as untranslated.
    for (size_t begin = 0;;) {
      size_t end = target.find('\0', begin);
      forms.emplace_back(target.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
      if (end == std::string_view::npos) break;
      begin = end + 1;
    }
    out.entries[std::move(source)] = std::move(forms);
  }
  // The header (the entry of the empty source) carries the plural rule.
  if (auto header = out.entries.find(""); header != out.entries.end() && !header->second.empty()) {
    const std::string& text = header->second.front();
    size_t rule = text.find("Plural-Forms:");
    if (rule != std::string::npos) {
      // Without a newline, npos - rule still exceeds what is left, so substr runs to the end of
      // the text.
      std::string line = text.substr(rule, text.find('\n', rule) - rule);
      size_t nplurals = line.find("nplurals=");
      if (nplurals != std::string::npos) out.forms = std::strtoul(line.c_str() + nplurals + 9, nullptr, 10);
      // This cannot hit "nplurals=", whose s stands before the equals sign. From "nplurals=2;
      // plural=n != 1;" the expression cut out is "n != 1".
      size_t plural = line.find("plural=");
      if (plural != std::string::npos) {
        std::string expression = line.substr(plural + 7);
        if (size_t semicolon = expression.find(';'); semicolon != std::string::npos) expression.resize(semicolon);
        out.plural = detail::PluralExpression::Parse(expression);
        if (!out.plural) Log::Warning("[Translations] " + path + " has an unreadable plural rule; using n != 1");
      }
    }
    // Erased so that looking up an empty text does not return the header; text refers into this
    // entry and must not be used afterwards.
    out.entries.erase(header);
  }
  return true;
}

// The reference shows the new contents after the next Load or SetLocation, so the look-ups return
// copies of strings.
Catalogue& Current() {
  State& s = Shared();
  std::string culture = Culture::Current(Culture::Category::Messages).Name();
  if (!s.catalogue.loaded || s.catalogue.culture != culture) Translations::Load(culture);
  return s.catalogue;
}

std::string WithCount(std::string text, unsigned long count) {
  const std::string number = std::to_string(count);
  // Goes on behind the inserted digits: "{0} of {0}" with 12 becomes "12 of 12".
  for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + number.size()))
    text.replace(at, 3, number);
  return text;
}

}  // namespace

void Translations::SetLocation(std::string folder, std::string domain) {
  State& s = Shared();
  s.folder = std::move(folder);
  s.domain = std::move(domain);
  // Drops the loaded catalogue, so the next look-up reads from the new place.
  s.catalogue = Catalogue{};
}

// A name other than the current messages culture lasts only until the next look-up, when Current
// loads the culture's own.
bool Translations::Load(const std::string& cultureName) {
  State& s = Shared();
  Catalogue catalogue;
  catalogue.culture = cultureName;
  catalogue.loaded = true;
  std::string language = cultureName.substr(0, cultureName.find('_'));
  // English is the source language: no catalogue to read.
  if (language != "en") {
    for (const std::string& name : {cultureName, language}) {
      std::string path = Folder() + "/" + name + "/LC_MESSAGES/" + s.domain + ".mo";
      // A fresh catalogue for each name: ReadMo may fail after storing some entries, and those
      // must not mix with the next file's.
      Catalogue read;
      if (!ReadMo(path, read)) continue;
      catalogue.entries = std::move(read.entries);
      catalogue.plural = std::move(read.plural);
      catalogue.forms = read.forms;
      catalogue.language = name;
      break;
    }
  }
  bool found = !catalogue.language.empty();
  s.catalogue = std::move(catalogue);
  return found;
}

std::string Translations::Get(std::string_view source) {
  Catalogue& c = Current();
  auto found = c.entries.find(std::string(source));
  if (found == c.entries.end() || found->second.empty() || found->second.front().empty()) return std::string(source);
  return found->second.front();
}

std::string Translations::GetPlural(std::string_view singular, std::string_view plural, unsigned long count) {
  Catalogue& c = Current();
  auto found = c.entries.find(std::string(singular));
  if (found != c.entries.end() && !found->second.empty()) {
    unsigned long form = c.plural ? c.plural->Evaluate(count) : (count != 1 ? 1 : 0);
    // The rule comes from the file and may name a form the entry lacks, such as 3 where there are
    // two; the source text is used then.
    if (form < found->second.size() && !found->second[form].empty()) return WithCount(found->second[form], count);
  }
  return WithCount(std::string(count == 1 ? singular : plural), count);
}

bool Translations::IsRightToLeft() {
  Catalogue& c = Current();
  // Goes by the catalogue found, not the culture, so untranslated English keeps its left-to-right
  // layout.
  return !c.language.empty() && Culture(c.language).IsRightToLeft();
}

std::string Translations::LoadedLanguage() { return Current().language; }

}  // namespace engine
