/*
 * Joins the system's certificate authorities and the file named in the settings into one shared
 * text. Get looks up the setting on each call, reuses the cached text while the file's
 * modification time stays the same, and otherwise reads both files again.
 */
#include "engine/net/authority_bundle.h"

#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/net/detail/transfer_worker.h"

namespace engine {
namespace {

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file of system authorities that curl uses by default.
const std::string& SystemAuthorityFile() {
  static const std::string path = [] {
    // Must come first, because the worker's constructor runs curl's global set-up before any
    // handle is made here.
    net::detail::TransferWorker::Instance();  // initialises curl
    std::string found = "/etc/ssl/certs/ca-certificates.crt";
    if (CURL* easy = curl_easy_init()) {
      char* info = nullptr;
      if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &info) == CURLE_OK && info) found = info;
      curl_easy_cleanup(easy);
    }
    return found;
  }();
  return path;
}

}  // namespace

std::shared_ptr<const std::string> AuthorityBundle::Get() {
  std::string extra = Settings::GetString("net.caFile");
  if (extra.empty()) return nullptr;
  struct Entry {
    std::filesystem::file_time_type modified;
    std::shared_ptr<const std::string> bundle;
  };
  static std::mutex mutex;  // the push stream's thread asks as well
  static std::map<std::string, Entry> cache;
  std::lock_guard lock(mutex);
  std::error_code failed;
  // The time is taken before the text is read: if the file changes in between, the older time is
  // cached and the next call reads the file again.
  auto modified = std::filesystem::last_write_time(extra, failed);
  if (auto it = cache.find(extra); it != cache.end() && !failed && it->second.modified == modified)
    return it->second.bundle;
  std::optional<std::string> extraText = ReadWhole(extra);
  if (failed || !extraText) {
    Log::Error("[Net] Cannot read the certificate authority file " + extra + " (net.caFile)");
    return nullptr;
  }
  std::string bundle = ReadWhole(SystemAuthorityFile()).value_or("");
  // Keeps the last line of the system file from running into the first line of the extra one.
  bundle += "\n";
  bundle += *extraText;
  auto shared = std::make_shared<const std::string>(std::move(bundle));
  // Replaces an outdated entry; callers still holding the former bundle keep it alive through
  // their own pointer.
  cache[extra] = Entry{modified, shared};
  return shared;
}

}  // namespace engine
