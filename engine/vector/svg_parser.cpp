/*
 * Runs a fresh reader on each call and logs the error when no scene results; warnings are only
 * returned.
 */
#include "engine/vector/svg_parser.h"

#include "engine/core/log.h"
#include "engine/vector/detail/svg_document_reader.h"

namespace engine::vector {

ParseResult SvgParser::Parse(std::string_view text) {
  detail::SvgDocumentReader reader;
  ParseResult result = reader.Read(text);
  if (!result.scene) Log::Error("[Vector] Cannot read SVG: " + result.error);
  return result;
}

}  // namespace engine::vector
