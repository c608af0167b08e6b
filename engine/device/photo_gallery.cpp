/*
 * Saves a picture so that a half-written file never shows under its final name. The bytes go to a
 * temporary file in the album folder and are synced, then a hard link gives them the final name
 * and the temporary name is removed. SaveNow() does this work and blocks; Save() runs it on a
 * detached thread and reports through a job shared with the caller. Failures are logged and come
 * back as an empty outcome.
 */
#include "engine/device/photo_gallery.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/device/process_launcher.h"

namespace engine {

namespace {

// Once this many names are taken, the save fails rather than searching on.
constexpr int kMostVariants = 10000;

// Keeps a name to a single path component, so that a save stays inside the pictures folder:
// "a/b.png" and ".." fail, "shot 1.png" passes, and so do UTF-8 names.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

// write() may take only part of the data, say 60 of 100 bytes, so the loop goes on from done. A
// call interrupted by a signal is repeated; an empty picture succeeds without writing.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Syncing the file covers its contents, not its entry in the folder, which needs this second sync.
// Errors are ignored because the picture is already in place.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// "name.png" -> "name_2.png" for variant 2.
std::string Variant(const std::string& fileName, int variant) {
  // The last dot splits the name, so "a.b.png" becomes "a.b_2.png". A leading dot does not count
  // as an extension: ".png" becomes ".png_2".
  if (variant <= 1) return fileName;
  size_t dot = fileName.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
  std::string ext = dot == std::string::npos || dot == 0 ? std::string() : fileName.substr(dot);
  return stem + "_" + std::to_string(variant) + ext;
}

}  // namespace

// The setting wins, then the answer of xdg-user-dir, then Pictures under HOME, or under the
// current folder when HOME is unset or empty. This can run a program and wait for its output.
std::string DesktopPhotoGallery::PicturesFolder() {
  if (std::string configured = Settings::GetString("gallery.folder"); !configured.empty()) return configured;
  std::string answer;
  if (DesktopProcessLauncher::Capture({"xdg-user-dir", "PICTURES"}, answer)) {
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    // xdg-user-dir answers the home folder itself when PICTURES is not configured.
    const char* home = std::getenv("HOME");
    if (!answer.empty() && answer.front() == '/' && (!home || std::filesystem::path(answer) != home)) return answer;
  }
  const char* home = std::getenv("HOME");
  return (std::filesystem::path(home && *home ? home : ".") / "Pictures").string();
}

DesktopPhotoGallery::Outcome DesktopPhotoGallery::SaveNow(const std::vector<uint8_t>& png, const std::string& album,
                                                          const std::string& fileName) {
  if (!IsPlainName(album) || !IsPlainName(fileName)) {
    Log::Error("[Device] Refusing to save a picture under an album or file name that is not a plain name");
    return {};
  }
  std::filesystem::path folder = std::filesystem::path(PicturesFolder()) / album;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    Log::Error("[Device] Cannot make the pictures folder " + folder.string() + ": " + error.message());
    return {};
  }
  // The temporary file sits in the target folder because link() cannot cross file systems. mkstemp
  // writes the name it chose back into temp.
  std::string temp = (folder / ".saving-XXXXXX").string();
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    Log::Error("[Device] Cannot write into " + folder.string() + ": " + std::strerror(errno));
    return {};
  }
  // Synced before linking, so the final name does not appear ahead of the data on disk.
  bool written = WriteAll(fd, png) && fsync(fd) == 0;
  close(fd);
  Outcome outcome;
  if (written) {
    // link() refuses a name that exists, so two saves in one second keep both pictures.
    for (int variant = 1; variant <= kMostVariants; ++variant) {
      std::filesystem::path target = folder / Variant(fileName, variant);
      if (link(temp.c_str(), target.c_str()) == 0) {
        outcome = {true, target.string()};
        break;
      }
      // Only a taken name is worth another variant; a different error ends the search.
      if (errno != EEXIST) break;
    }
  }
  // Needed on success and failure alike: after a link the picture lives on under its final name.
  unlink(temp.c_str());
  if (outcome.success) SyncFolder(folder);
  else Log::Error("[Device] Cannot save the picture " + fileName + " into " + folder.string());
  return outcome;
}

std::shared_ptr<GallerySaveJob> DesktopPhotoGallery::Save(std::vector<uint8_t> png, std::string album,
                                                          std::string fileName) {
  auto job = std::make_shared<GallerySaveJob>();
  // The thread owns the moved picture and names and shares the job, so the caller may drop its
  // handle before the save ends.
  std::thread([job, png = std::move(png), album = std::move(album), fileName = std::move(fileName)] {
    Outcome outcome = SaveNow(png, album, fileName);
    job->Finish(outcome.success, outcome.path);
  }).detach();
  return job;
}

}  // namespace engine
