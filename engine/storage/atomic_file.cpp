/*
 * Replaces files whole: Write fills a temporary beside the target, syncs it, renames it over the
 * target and then syncs the folder. Until the rename the old file is untouched, so a reader that
 * opens the path finds either the old content or the new. The temporary shares the target's folder
 * because rename does not work across file systems. Read loads a regular file up to a size limit,
 * and RemoveLeftovers clears temporaries that interrupted writes left behind.
 */
#include "engine/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace engine {

namespace {

// Call it before anything else that may change errno.
std::string ErrnoText() { return std::strerror(errno); }

// "save.dat" gives ".", "/save.dat" gives "/" and "data/save.dat" gives "data".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    // write may take only part of the bytes, so the loop goes on from where it stopped; a signal
    // before the first byte (EINTR) is simply retried.
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename itself durable; a failure here does not undo the replacement.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

const char* FileErrorName(FileError error) {
  switch (error) {
    case FileError::None: return "none";
    case FileError::NotFound: return "not found";
    case FileError::OpenFailed: return "cannot open";
    case FileError::ReadFailed: return "read failed";
    case FileError::WriteFailed: return "write failed";
    case FileError::RenameFailed: return "rename failed";
    case FileError::TooLarge: return "too large";
  }
  return "unknown";
}

FileError AtomicFile::Write(const std::string& path, std::string_view content) {
  // One fixed temporary name per target: an interrupted save leaves at most one stale
  // file, which the next save of the same target overwrites.
  std::string temporary = path + std::string(kTemporarySuffix);
  // O_TRUNC empties a stale temporary. O_NOFOLLOW makes the open fail if a symbolic link has that
  // name, instead of writing to the file it points to.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    Log::Error("[Storage] Cannot create " + temporary + ": " + ErrnoText());
    return FileError::OpenFailed;
  }
  // The data must reach the disk before the rename; otherwise a power cut could leave the target's
  // name on an empty or partial file.
  bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
  // The text is saved now because close can overwrite errno.
  std::string writeError = written ? std::string() : ErrnoText();
  // close may report a delayed write error. It counts only if all went well before, so the first
  // cause is the one logged.
  if (::close(fd) != 0 && written) {
    written = false;
    writeError = ErrnoText();
  }
  if (!written) {
    Log::Error("[Storage] Cannot write " + temporary + ": " + writeError);
    ::unlink(temporary.c_str());
    return FileError::WriteFailed;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    Log::Error("[Storage] Cannot replace " + path + ": " + ErrnoText());
    ::unlink(temporary.c_str());
    return FileError::RenameFailed;
  }
  SyncFolder(FolderOf(path));
  return FileError::None;
}

FileReadResult AtomicFile::Read(const std::string& path, size_t maxBytes) {
  FileReadResult result;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
    result.error = errno == ENOENT || errno == ENOTDIR ? FileError::NotFound : FileError::OpenFailed;
    return result;
  }
  struct stat info {};
  // st_size gives the content length only for regular files; a folder ends here with ReadFailed.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    result.error = FileError::ReadFailed;
    return result;
  }
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    ::close(fd);
    result.error = FileError::TooLarge;
    return result;
  }
  result.content.resize(static_cast<size_t>(info.st_size));
  size_t total = 0;
  // Read to the end even if the file grew or shrank since fstat.
  for (;;) {
    // Only a read of 0 bytes into free space proves the end, so a full buffer grows first. A
    // 10-byte file under a large limit is read, the buffer grows to 4106, the next read gives 0,
    // and the final resize returns it to 10. The buffer never grows beyond maxBytes.
    if (total == result.content.size()) {
      if (result.content.size() >= maxBytes) break;
      result.content.resize(std::min(maxBytes, result.content.size() + 4096));
    }
    ssize_t got = ::read(fd, result.content.data() + total, result.content.size() - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      // A fresh result drops the bytes read so far, so a failed read carries no partial content.
      return FileReadResult{FileError::ReadFailed, {}};
    }
    if (got == 0) break;
    total += static_cast<size_t>(got);
  }
  ::close(fd);
  result.content.resize(total);
  return result;
}

bool AtomicFile::Exists(const std::string& path) {
  struct stat info {};
  // True for folders too, and links are followed: one that points nowhere counts as missing.
  return ::stat(path.c_str(), &info) == 0;
}

bool AtomicFile::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

// Looks at the folder itself, not at its subfolders. It must not run during a Write into the same
// folder, whose temporary it would delete.
int AtomicFile::RemoveLeftovers(const std::string& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  // A folder that is missing or cannot be opened counts as having no leftovers.
  if (error) return 0;
  int removed = 0;
  for (const auto& entry : entries) {
    std::string name = entry.path().filename().string();
    // A name that is just the suffix has no target name before it and is left alone.
    if (name.size() <= kTemporarySuffix.size() || !name.ends_with(kTemporarySuffix)) continue;
    // is_regular_file follows links, so links need their own test to be skipped.
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    if (std::filesystem::remove(entry.path(), error)) ++removed;
  }
  if (removed > 0)
    Log::Info("[Storage] Removed " + std::to_string(removed) + " leftover temporary file(s) of interrupted saves in " + folder);
  return removed;
}

}  // namespace engine
