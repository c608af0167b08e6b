/*
 * Builds a zip archive wholly in memory and reads one from disk, both through libzip. Writing
 * queues entries with their bytes; Finish turns the queue into an archive in a memory buffer and
 * copies that buffer out. Reading starts in Open, which lists the directory; Find searches that
 * list, and Read uses the same index to fetch contents from the archive, which stays open for the
 * reader's lifetime. Failures come back as an empty result, with the reason in detail when the
 * caller passes one.
 */
#include "engine/storage/zip_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <ctime>

namespace engine {

namespace {

// The message belongs to the error object, so it is copied out before the caller can release that
// object.
std::string ErrorText(zip_error_t* error) {
  const char* text = zip_error_strerror(error);
  return text ? text : "unknown zip error";
}

}  // namespace

// ---- writing

void ZipWriter::Add(std::string name, std::string bytes, bool compress, int64_t mtime) {
  entries.push_back(Entry{std::move(name), std::move(bytes), compress, mtime});
}

// The queue is cleared only on success; after a failure the entries are still there.
std::optional<std::string> ZipWriter::Finish(std::string* detail) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (detail) *detail = std::move(why);
    return std::nullopt;
  };
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!memory) return fail(ErrorText(&error));
  zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(memory);
    return fail(ErrorText(&error));
  }
  // From here two references exist, the archive's and this one. Closing or discarding the archive
  // drops only the first, so each later exit must free memory once itself.
  zip_source_keep(memory);  // the bytes outlive the archive handle
  const time_t now = std::time(nullptr);
  for (const Entry& entry : entries) {
    // The buffers stay alive in `entries` until zip_close has read them.
    zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    // The archive takes over a source only when the add succeeds, so a refused one is freed here.
    // The message is built before zip_discard because its text belongs to the archive.
    if (index < 0) {
      if (source) zip_source_free(source);
      std::string why = std::string("cannot add ") + entry.name + ": " + zip_strerror(archive);
      zip_discard(archive);
      zip_source_free(memory);
      return fail(why);
    }
    auto at = static_cast<zip_uint64_t>(index);
    zip_set_file_compression(archive, at, entry.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, entry.compress ? 6 : 0);
    zip_file_set_mtime(archive, at, entry.mtime > 0 ? static_cast<time_t>(entry.mtime) : now, 0);
  }
  // A failed zip_close leaves the handle open, hence the discard.
  if (zip_close(archive) != 0) {
    std::string why = zip_strerror(archive);
    zip_discard(archive);
    zip_source_free(memory);
    return fail(why);
  }
  std::string bytes;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(memory, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(memory) != 0) {
    zip_source_free(memory);
    return fail("cannot read the archive back from memory");
  }
  bytes.resize(stat.size);
  zip_int64_t got = zip_source_read(memory, bytes.data(), stat.size);
  zip_source_close(memory);
  zip_source_free(memory);
  if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) return fail("short read of the archive from memory");
  entries.clear();
  return bytes;
}

// ---- reading

struct ZipReader::Handle {
  zip_t* archive = nullptr;
};

ZipReader::~ZipReader() {
  if (handle) {
    // Discard closes without writing, which is all a read-only archive needs.
    if (handle->archive) zip_discard(handle->archive);
    delete handle;
  }
}

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, std::string* detail) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    if (detail) *detail = ErrorText(&error);
    zip_error_fini(&error);
    return nullptr;
  }
  std::unique_ptr<ZipReader> reader(new ZipReader());
  // Handing the archive over before the loop lets the early return below close it through the
  // destructor.
  reader->handle = new Handle{archive};
  zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    auto at = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, at, 0, &stat) != 0 || !stat.name) {
      if (detail) *detail = "unreadable central directory entry " + std::to_string(i);
      return nullptr;
    }
    ZipEntryInfo info;
    info.name = stat.name;
    // An unrecorded size is listed as 0. Read then fails if the entry does hold data, because its
    // extra read returns a byte.
    info.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    info.compressedSize = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    info.isDirectory = !info.name.empty() && info.name.back() == '/';
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // For entries made on Unix the upper 16 bits hold the file mode: 0xA1FF0000 shifts to 0xA1FF,
    // whose type bits 0xA000 mean a symbolic link.
    if (zip_file_get_external_attributes(archive, at, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX)
      info.isLink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
    // Each pass appends exactly one record or leaves Open, so a position in entries is also the
    // libzip index that Read passes on.
    reader->entries.push_back(std::move(info));
  }
  return reader;
}

std::optional<size_t> ZipReader::Find(std::string_view name) const {
  // Names must match exactly, case included; among duplicates the first wins.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return i;
  return std::nullopt;
}

std::optional<std::string> ZipReader::Read(size_t index, uint64_t maxBytes, std::string* detail) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (detail) *detail = std::move(why);
    return std::nullopt;
  };
  if (index >= entries.size()) return fail("no such entry");
  const ZipEntryInfo& info = entries[index];
  // Refusing here, before the buffer is allocated, keeps a huge declared size from claiming
  // memory.
  if (info.size > maxBytes) return fail(info.name + " is larger than " + std::to_string(maxBytes) + " bytes");
  zip_file_t* file = zip_fopen_index(handle->archive, index, 0);
  if (!file) return fail(info.name + ": " + zip_strerror(handle->archive));
  std::string bytes(info.size, '\0');
  zip_int64_t got = bytes.empty() ? 0 : zip_fread(file, bytes.data(), bytes.size());
  // One more read must give 0: the entry ends where the directory says, and its CRC-32
  // is checked at that end.
  char extra = 0;
  zip_int64_t more = (got >= 0 && static_cast<uint64_t>(got) == info.size) ? zip_fread(file, &extra, 1) : -1;
  // The error text lives in the file handle, so it is copied before zip_fclose.
  std::string why = (got < 0 || more < 0) ? zip_file_strerror(file) : "";
  zip_fclose(file);
  if (got < 0 || static_cast<uint64_t>(got) != info.size || more != 0)
    return fail(info.name + ": " + (why.empty() ? std::string("size differs from the directory") : why));
  return bytes;
}

}  // namespace engine
