/*
 * Each call makes its own reader, so no state passes between documents; Parse only adds a log line
 * when ParseQuietly returns no scene.
 */
#include "engine/vector/svg_parser.h"

#include "engine/core/log.h"
#include "engine/vector/detail/svg_document_reader.h"

namespace engine::vector {

ParseResult SvgParser::Parse(std::string_view text) {
  ParseResult result = ParseQuietly(text);
  if (!result.scene) Log::Error("[Vector] Cannot read SVG: " + result.error);
  return result;
}

ParseResult SvgParser::ParseQuietly(std::string_view text) {
  detail::SvgDocumentReader reader;
  return reader.Read(text);
}

}  // namespace engine::vector
