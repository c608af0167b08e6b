/*
 * Writes and reads a binary record stream whose root object is one string. Writing emits a fixed
 * header, one string record and an end marker. Reading checks the header, remembers its root id,
 * then walks the records by their leading type byte until the string with that id has been found
 * and the stream ends or reaches a record it cannot step over. Bounds checks sit in Reader, whose
 * failures become NrbfError values instead of exceptions.
 */
#include "engine/storage/nrbf_stream.h"

#include <cstdint>
#include <optional>

namespace engine {

namespace {

// These numbers are the bytes stored in the stream, so they must not be renumbered. The enum is
// unscoped so that a raw byte can be compared with them directly.
enum RecordType : uint8_t {
  kSerializedStreamHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

// Lowest byte first, whatever the machine's own order: 1 becomes 01 00 00 00 and -1 becomes FF FF
// FF FF.
void PutInt32(std::string& out, int32_t value) {
  auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void PutLengthPrefixed(std::string& out, std::string_view text) {
  auto length = static_cast<uint32_t>(text.size());
  // Seven bits per byte, low group first, with the top bit set while more follow: 300 becomes AC
  // 02. The test comes last so that an empty text still gets its single 00 byte.
  do {
    uint8_t byte = length & 0x7F;
    length >>= 7;
    if (length) byte |= 0x80;
    out.push_back(static_cast<char>(byte));
  } while (length);
  out.append(text);
}

// A forward cursor over bytes it does not own. Position never passes the size, which keeps the
// subtractions below from wrapping, and a failed Byte or Int32 leaves it where it was.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes(bytes) {}

  bool AtEnd() const { return position >= bytes.size(); }

  std::optional<uint8_t> Byte() {
    if (position >= bytes.size()) return std::nullopt;
    return static_cast<uint8_t>(bytes[position++]);
  }

  std::optional<int32_t> Int32() {
    if (bytes.size() - position < 4) return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[position + i])) << (8 * i);
    position += 4;
    return static_cast<int32_t>(value);
  }

  // LengthPrefixedString: up to five 7-bit groups; the fifth may only use its low 3 bits
  // so the length fits a non-negative 32-bit integer.
  NrbfError String(std::string& out) {
    uint32_t length = 0;
    for (int group = 0;; ++group) {
      std::optional<uint8_t> byte = Byte();
      if (!byte) return NrbfError::Truncated;
      // Four groups supply 28 bits and the fifth adds 3, for a maximum of 2147483647. The mask
      // also rejects a continuation bit here, so the loop cannot reach a sixth group.
      if (group == 4 && (*byte & 0xF8)) return NrbfError::BadLength;
      length |= static_cast<uint32_t>(*byte & 0x7F) << (7 * group);
      if (!(*byte & 0x80)) break;
    }
    // Checked before anything is copied, so a huge claimed length costs no allocation. Text
    // shorter than its prefix is reported as BadLength, not Truncated.
    if (length > bytes.size() - position) return NrbfError::BadLength;
    out.assign(bytes.substr(position, length));
    position += length;
    return NrbfError::None;
  }

 private:
  std::string_view bytes;
  size_t position = 0;
};

bool IsObjectRecord(uint8_t type) {
  switch (type) {
    case kClassWithId: case kSystemClassWithMembers: case kClassWithMembers:
    case kSystemClassWithMembersAndTypes: case kClassWithMembersAndTypes: case kBinaryArray:
    case kArraySinglePrimitive: case kArraySingleObject: case kArraySingleString:
      return true;
    default:
      return false;
  }
}

}  // namespace

const char* NrbfErrorName(NrbfError error) {
  switch (error) {
    case NrbfError::None: return "none";
    case NrbfError::Truncated: return "stream is truncated";
    case NrbfError::BadHeader: return "no stream header";
    case NrbfError::BadLength: return "bad length prefix";
    case NrbfError::RootNotString: return "root object is not a string";
    case NrbfError::UnsupportedRecord: return "unsupported record before the root";
    case NrbfError::MissingRoot: return "root object missing";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // when a new error lacks a name.
  return "unknown";
}

std::string NrbfStream::WriteStringRoot(std::string_view text) {
  std::string out;
  // The framing takes at most 28 bytes: 17 for the header, 5 for the string record's type and id,
  // up to 5 for the length and 1 for the end.
  out.reserve(text.size() + 32);
  out.push_back(static_cast<char>(kSerializedStreamHeader));
  PutInt32(out, 1);   // RootId
  PutInt32(out, -1);  // HeaderId
  PutInt32(out, 1);   // MajorVersion
  PutInt32(out, 0);   // MinorVersion
  out.push_back(static_cast<char>(kBinaryObjectString));
  PutInt32(out, 1);  // ObjectId
  PutLengthPrefixed(out, text);
  out.push_back(static_cast<char>(kMessageEnd));
  return out;
}

NrbfStringResult NrbfStream::ReadStringRoot(std::string_view bytes) {
  Reader reader(bytes);
  std::optional<uint8_t> first = reader.Byte();
  if (!first) return {NrbfError::Truncated, {}};
  if (*first != kSerializedStreamHeader) return {NrbfError::BadHeader, {}};
  std::optional<int32_t> rootId = reader.Int32();
  std::optional<int32_t> headerId = reader.Int32();
  std::optional<int32_t> major = reader.Int32();
  std::optional<int32_t> minor = reader.Int32();
  // One check after four reads is enough: once one read fails for lack of bytes, the following
  // ones fail as well.
  if (!rootId || !headerId || !major || !minor) return {NrbfError::Truncated, {}};
  if (*major != 1 || *minor != 0) return {NrbfError::BadHeader, {}};

  // Kept as an optional because an empty string is a valid root and must differ from none found.
  std::optional<std::string> root;
  for (;;) {
    std::optional<uint8_t> type = reader.Byte();
    // Running out of bytes here is an error even when the root was already read, since MessageEnd
    // is expected.
    if (!type) return {NrbfError::Truncated, {}};
    switch (*type) {
      case kMessageEnd:
        if (!root) return {NrbfError::MissingRoot, {}};
        return {NrbfError::None, std::move(*root)};
      case kBinaryObjectString: {
        std::optional<int32_t> objectId = reader.Int32();
        if (!objectId) return {NrbfError::Truncated, {}};
        std::string value;
        if (NrbfError error = reader.String(value); error != NrbfError::None) return {error, {}};
        // The first string with the root's id wins. Other strings are still read in full, because
        // that is what moves the cursor to the next record.
        if (*objectId == *rootId && !root) root = std::move(value);
        break;
      }
      case kBinaryLibrary: {
        // The id and name are read only to step over the record.
        std::string name;
        if (!reader.Int32()) return {NrbfError::Truncated, {}};
        if (NrbfError error = reader.String(name); error != NrbfError::None) return {error, {}};
        break;
      }
      case kObjectNull:
        // This record is its type byte alone; the two below also carry a count, of one byte and of
        // four.
        break;
      case kObjectNullMultiple256:
        if (!reader.Byte()) return {NrbfError::Truncated, {}};
        break;
      case kObjectNullMultiple:
        if (!reader.Int32()) return {NrbfError::Truncated, {}};
        break;
      default: {
        // Object records start with their ObjectId: when it is the root's, the root is not
        // a string; otherwise the record's members cannot be skipped without its layout.
        if (IsObjectRecord(*type)) {
          std::optional<int32_t> objectId = reader.Int32();
          if (!objectId) return {NrbfError::Truncated, {}};
          if (*objectId == *rootId) return {NrbfError::RootNotString, {}};
          if (root) return {NrbfError::None, std::move(*root)};
        }
        // With the root in hand, an unreadable record ends the walk successfully, as nothing after
        // it could change the result.
        if (root) return {NrbfError::None, std::move(*root)};
        return {NrbfError::UnsupportedRecord, {}};
      }
    }
  }
}

}  // namespace engine

