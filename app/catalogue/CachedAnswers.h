#pragma once

#include <string>

// The last good answer to each catalogue query, read when a query fails. An answer can be
// fetched again, so it lives in the cache folder (answers/<key>.json, the key
// percent-escaped) once that is apart from the data folder; otherwise (a run given one
// data folder, or the setting catalogue.answersInPreferences) in the preference store. An answer an older run kept in the
// preference store moves to the cache folder the first time it is read (one log line a
// run).
class CachedAnswers {
 public:
  static std::string Get(const std::string& key);
  static void Set(const std::string& key, const std::string& content);
  // The answer's file, or "" when the answers stay in the preference store.
  static std::string FileOf(const std::string& key);
};
