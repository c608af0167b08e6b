/*
 * Turns a finished download's validators into a six-line text record beside the kept copy, and
 * later turns that record back into conditional request headers. Read accepts a record only if its
 * format, address, size and checksum all agree with the copy on disk, and otherwise returns
 * nothing, so the caller sends a plain request. The caller writes the copy itself; Write only
 * fingerprints the body it is given.
 */
#include "app/catalogue/DownloadValidators.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <cstdint>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/net/url.h"
#include "engine/net/web_request.h"
#include "engine/storage/atomic_file.h"

namespace {

constexpr std::string_view kHeader = "numbrush-validators 1";
constexpr size_t kMaxRecordBytes = 16 * 1024;
constexpr size_t kMaxCopyBytes = 64u << 20;

// FNV-1a: enough to tell a copy from the body its record was made for.
uint64_t Checksum(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// The views point into text, which must outlive them. A final line end adds no empty line, but
// empty lines inside are kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(text);
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The whole text must be one number: "", "12x" and a value too large for 64 bits all fail.
bool ParseNumber(std::string_view text, uint64_t& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::optional<DownloadValidators> DownloadValidators::Read(const std::string& copyPath, const std::string& url,
                                                           std::string* copy) {
  std::string recordPath = copyPath + std::string(kSuffix);
  engine::FileReadResult record = engine::AtomicFile::Read(recordPath, kMaxRecordBytes);
  // A missing record is the ordinary first download, so it returns before the check that logs
  // damage.
  if (record.error == engine::FileError::NotFound) return std::nullopt;
  // header, address, ETag, Last-Modified, size, checksum
  std::vector<std::string_view> lines = record.Ok() ? Lines(record.content) : std::vector<std::string_view>{};
  uint64_t size = 0, checksum = 0;
  // The line count is tested first because the later tests index up to lines[5]. Lines splits at
  // "\n" only, so a stray "\r" can still be inside a value here.
  if (lines.size() != 6 || lines[0] != kHeader || !ParseNumber(lines[4], size) || !ParseNumber(lines[5], checksum) ||
      (lines[2].empty() && lines[3].empty()) || HasLineBreak(lines[1]) || HasLineBreak(lines[2]) ||
      HasLineBreak(lines[3])) {
    engine::Log::Warning("[Downloads] The validator record " + recordPath +
                         " is damaged; ignored, the file is downloaded whole");
    return std::nullopt;
  }
  if (lines[1] != url) return std::nullopt;  // the copy came from another address
  engine::FileReadResult stored = engine::AtomicFile::Read(copyPath, kMaxCopyBytes);
  // The size is compared first, so a copy of another length is rejected without computing its
  // checksum.
  if (!stored.Ok() || stored.content.size() != size || Checksum(stored.content) != checksum) return std::nullopt;
  DownloadValidators validators;
  validators.etag = std::string(lines[2]);
  validators.lastModified = std::string(lines[3]);
  // Handed over only after every check, so *copy is left untouched whenever nullopt is returned.
  if (copy) *copy = std::move(stored.content);
  return validators;
}

void DownloadValidators::Write(const std::string& copyPath, const std::string& url, engine::WebRequest& request,
                               std::string_view body) {
  // An empty path means the caller keeps no copy; text requests pass one through unchecked.
  if (copyPath.empty()) return;
  std::string etag = request.ETag();
  std::string lastModified = request.LastModified();
  // Header values come without line ends; an address with one cannot be a line of the record.
  if ((etag.empty() && lastModified.empty()) || HasLineBreak(etag) || HasLineBreak(lastModified) ||
      HasLineBreak(url)) {
    Forget(copyPath);
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(copyPath).parent_path(), error);
  // The order must match the indexes in Read. With only an ETag and the body "abc", the fourth
  // line is empty and the fifth is "3", still six lines.
  std::string text = std::string(kHeader) + "\n" + url + "\n" + etag + "\n" + lastModified + "\n" +
                     std::to_string(body.size()) + "\n" + std::to_string(Checksum(body)) + "\n";
  (void)engine::AtomicFile::Write(copyPath + std::string(kSuffix), text);  // a failed write logs its own line
}

void DownloadValidators::Forget(const std::string& copyPath) {
  // Without the test, an empty path would name a bare ".validators" file in the working directory.
  if (!copyPath.empty()) engine::AtomicFile::Remove(copyPath + std::string(kSuffix));
}

bool DownloadValidators::AddTo(engine::WebRequest& request) const {
  bool ok = true;
  // The call stands left of && so that the second header is still tried after the first was
  // refused.
  if (!etag.empty()) ok = request.SetRequestHeader("If-None-Match", etag) && ok;
  if (!lastModified.empty()) ok = request.SetRequestHeader("If-Modified-Since", lastModified) && ok;
  return ok;
}

std::string DownloadValidators::CacheFile(std::string_view folder, const std::string& key,
                                          std::string_view extension) {
  const std::string& cache = engine::Application::CachePath();
  if (cache == engine::Application::DataPath() || key.empty()) return {};
  // Escaping keeps "/" and control characters out; the extension keeps "." and ".." out.
  return cache + "/" + std::string(folder) + "/" + engine::Url::Escape(key) + std::string(extension);
}
