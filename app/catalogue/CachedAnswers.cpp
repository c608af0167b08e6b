/*
 * Keeps one text per key, in a file or in the preference store. FileOf makes that choice on each
 * call, and an empty path means the preferences, so Get and Set agree as long as the setting and
 * folders stay the same. Get tries the file first and, failing that, carries an older preference
 * value over through Set.
 */
#include "app/catalogue/CachedAnswers.h"

#include <filesystem>
#include <system_error>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/net/url.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/player_prefs.h"

namespace {
// Answers are small JSON lists; a larger file is not one of ours.
constexpr size_t kMaxAnswerBytes = 32u << 20;
}  // namespace

std::string CachedAnswers::FileOf(const std::string& key) {
  const std::string& cache = engine::Application::CachePath();
  if (cache == engine::Application::DataPath() || key.empty()) return {};
  if (engine::Settings::GetBool("catalogue.answersInPreferences", false)) return {};
  // Escaping keeps "/" and control characters out; a name never starts with a dot.
  return cache + "/answers/" + engine::Url::Escape(key) + ".json";
}

std::string CachedAnswers::Get(const std::string& key) {
  std::string file = FileOf(key);
  if (file.empty()) return engine::PlayerPrefs::GetString(key, "");
  engine::FileReadResult read = engine::AtomicFile::Read(file, kMaxAnswerBytes);
  if (read.Ok()) return read.content;
  if (!engine::PlayerPrefs::HasKey(key)) return {};
  std::string kept = engine::PlayerPrefs::GetString(key, "");
  Set(key, kept);
  // Set reports no failure, so the file's presence is checked before the preference copy is
  // deleted. If the write left no file, that copy stays and the next Get tries again.
  if (engine::AtomicFile::Exists(file)) {
    engine::PlayerPrefs::DeleteKey(key);
    static bool told = false;
    if (!told) {
      told = true;
      engine::Log::Info("[ServerApi] Stored catalogue answers move from the preferences to " +
                        engine::Application::CachePath() + "/answers");
    }
  }
  return kept;
}

void CachedAnswers::Set(const std::string& key, const std::string& content) {
  std::string file = FileOf(key);
  if (file.empty()) {
    engine::PlayerPrefs::SetString(key, content);
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  (void)engine::AtomicFile::Write(file, content);  // a failed write logs its own line
}
