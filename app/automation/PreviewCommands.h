#pragma once

#include <string>

// Script commands of the gallery previews:
//   dump-previews FILE  writes, per preview delivered in this run (by cache name), the
//                       artwork's filename, the source that served it, the cache name,
//                       the preview file's path and size, and the picture's size; with
//                       the loading order and the cache's contents
class PreviewCommands {
 public:
  static void Register();
  // The JSON that dump-previews writes.
  static std::string PreviewsJson();
};
