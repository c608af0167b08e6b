// A catalogue of many artworks for the server's benchmarks, made from the bundled
// artworks under new names: its records are new, its files are links to the bundled
// ones, so ten thousand artworks cost a few megabytes of JSON and no copies.
#pragma once

#include <string>

namespace servebench {

class BigCatalogue {
 public:
  // Writes folder/catalogue.json with `artworks` basic artworks in categories of
  // perCategory, and links under svg/, pictures/, thumbs/, icons/. False with error.
  static bool Make(const std::string& folder, int artworks, int perCategory, std::string& error);
  // The bundled catalogue the artworks come from.
  static std::string Source();
};

}  // namespace servebench
