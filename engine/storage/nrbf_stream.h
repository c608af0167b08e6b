// engine/storage codec for the binary object stream format [MS-NRBF], limited to what
// the progress files need: a stream whose root object is one string.
//
// Written stream: SerializationHeaderRecord (type 0, RootId 1, HeaderId -1, version 1.0),
// BinaryObjectString (type 6, ObjectId 1, LengthPrefixedString: UTF-8 byte count as a
// 7-bit variable-length integer, then the bytes), MessageEnd (type 11).
// Reading accepts any stream whose root object is a string, also when libraries, nulls or
// other strings come before it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

enum class NrbfError {
  None,               // the root string was read
  Truncated,          // the stream ends inside a record, or before MessageEnd
  BadHeader,          // the first record is not a SerializationHeaderRecord
  BadLength,          // a length prefix is malformed, negative or runs past the end
  RootNotString,      // the root object is something other than a string
  UnsupportedRecord,  // a record type this reader cannot step over came before the root
  MissingRoot,        // MessageEnd came before any object with the root's id
};

const char* NrbfErrorName(NrbfError error);

struct NrbfStringResult {
  NrbfError error = NrbfError::None;
  std::string text;
  bool Ok() const { return error == NrbfError::None; }
};

class NrbfStream {
 public:
  // The stream holding text as its root string.
  static std::string WriteStringRoot(std::string_view text);
  // The root string of a stream; never throws, never reads past the end of bytes.
  static NrbfStringResult ReadStringRoot(std::string_view bytes);
};

}  // namespace engine
