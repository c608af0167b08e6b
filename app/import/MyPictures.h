#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/records/HDWallpaper.h"
#include "app/import/ArtworkImport.h"
#include "engine/core/event.h"

// The player's own pictures: imported artworks kept in the data folder, never sent to
// the server. my-pictures/ holds svg/NAME.svg (the artwork), pictures/NAME.png (the
// uncoloured preview), thumbs/NAME.png (coloured) and pictures.json, the list, newest
// first. An artwork's progress files are the data folder's own, as any artwork's, so
// it plays in the numbered mode and in freestyle like the catalogue's.
class MyPictures {
 public:
  struct Picture {
    std::string file;    // NAME.svg: the artwork's file name, its key everywhere
    std::string name;    // shown: the imported file's name
    std::string kind;    // "svg" or "photo"
    std::string detail;  // photo detail word; empty for an SVG
    std::string date;    // ISO date and time of the import
    int regions = 0;
    // The artwork as a record the gallery opens (no server addresses).
    HDWallpaperPtr Record() const;
  };
  static constexpr const char* kCategoryName = "My pictures";

  static std::string Folder();
  static std::vector<Picture> List();
  static std::optional<Picture> Find(const std::string& file);
  // Writes the outcome's files and adds it to the list; nothing is left on failure.
  static std::optional<Picture> Keep(const ArtworkImport::Outcome& outcome, const std::string& sourceName,
                                     std::string& error);
  // Deletes the picture's files, its progress and previews in both modes, and its entry.
  static bool Remove(const std::string& file);
  // Puts the artwork where the coloring part reads artworks; empty on success, else why not.
  static std::string PrepareToPlay(const Picture& picture);
  static std::string PreviewPath(const std::string& file);
  static std::string ThumbPath(const std::string& file);
  // Whether a record is one of the player's own (its address is a local file's).
  static bool IsOwn(const HDWallpaper& record);

  // Raised on the game's thread when the list changes; Generation() counts the changes.
  static inline engine::Event<> OnChanged;
  static int Generation() { return generation; }

 private:
  static inline int generation = 0;
};
