// libFuzzer target: a progress file. The first byte picks the layer: even, the bytes are
// the whole file (binary stream around XML); odd, the rest is the XML text itself, wrapped
// in a valid stream so the fuzzer reaches the XML mapping at once. A record that reads
// must survive a round trip: encoding it, reading that back and encoding again gives the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/persistence/Utils.h"
#include "engine/storage/nrbf_stream.h"
#include "fuzz/quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietLog();
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string file = (data[0] & 1) ? engine::NrbfStream::WriteStringRoot(rest) : std::string(rest);
  SVG::LoadResult read = SVG::Utils::DecodeProgress(file);
  if (read.error != SVG::LoadError::None) {
    if (!(read.data == PlayerArtworkData{})) std::abort();  // a failed read gives the defaults
    return 0;
  }
  std::string encoded = SVG::Utils::EncodeProgress(read.data);
  SVG::LoadResult again = SVG::Utils::DecodeProgress(encoded);
  if (again.error != SVG::LoadError::None) std::abort();
  if (SVG::Utils::EncodeProgress(again.data) != encoded) std::abort();
  return 0;
}
