#pragma once

#include <string>

// Where a preview came from, in the order the gallery tries them: the in-memory
// cache, a fresh render of the artwork last left with new fills, its preview file, the
// catalogue's uncoloured picture, or its SVG downloaded and rendered. Render is a
// preview made after colouring or at start-up outside the loading order.
enum class PreviewSource { Cache, LastModified, PreviewFile, Picture, Svg, Render };

inline const char* PreviewSourceName(PreviewSource source) {
  switch (source) {
    case PreviewSource::Cache: return "cache";
    case PreviewSource::LastModified: return "last-modified";
    case PreviewSource::PreviewFile: return "preview-file";
    case PreviewSource::Picture: return "picture";
    case PreviewSource::Svg: return "svg";
    case PreviewSource::Render: return "render";
  }
  return "unknown";
}

// The last delivery of one preview, by cache name.
struct PreviewRecord {
  std::string filename;
  std::string cacheName;
  PreviewSource source = PreviewSource::Cache;
  std::string path;  // the preview file of the mode in which it was delivered
  int width = 0;     // the delivered picture
  int height = 0;
};
