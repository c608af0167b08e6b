#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class WebRequest;
}

// The validators (ETag, Last-Modified) of a download the game keeps a copy of, so the
// next request for the same address asks "changed since?" and a 304 lets the stored copy
// stand in for the body. The record is a small text file next to the copy (copy +
// ".validators"), replaced atomically. It also holds the address and the size and
// checksum of the body it came with: a copy written later, replaced or cut short no
// longer matches, and then the file is fetched whole rather than trusted on a 304.
class DownloadValidators {
 public:
  static constexpr std::string_view kSuffix = ".validators";

  std::string etag;
  std::string lastModified;

  // The record of the copy at copyPath when it names url and matches the copy, which is
  // read into *copy. None without one; a record that does not read, or holds a line break
  // in a value (it would go out as a header), logs one line.
  static std::optional<DownloadValidators> Read(const std::string& copyPath, const std::string& url,
                                                std::string* copy);
  // Records the validators of the answer to request for the body it carried (the copy
  // the caller keeps at copyPath); an answer without validators removes an older record.
  static void Write(const std::string& copyPath, const std::string& url, engine::WebRequest& request,
                    std::string_view body);
  // Forgets the validators of copyPath (its copy cannot be used).
  static void Forget(const std::string& copyPath);
  // Sends them: If-None-Match and If-Modified-Since. False when the request refused one.
  bool AddTo(engine::WebRequest& request) const;

  // A file for a downloaded copy in folder of the cache folder, named after key
  // (escaped), with extension; empty when the cache folder is the data folder (a run given
  // one data folder keeps no extra downloads) or key is empty.
  static std::string CacheFile(std::string_view folder, const std::string& key, std::string_view extension);
};
