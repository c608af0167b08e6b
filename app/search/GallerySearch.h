#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/catalogue/records/HDWallpaper.h"
#include "app/common/GalleryMode.h"
#include "app/search/ArtworkSearch.h"
#include "engine/core/event.h"

// Search over everything the game knows: every list of the three catalogues, the latest
// and daily lists, the player's works and own pictures, and what the catalogue server
// has answered to earlier searches (kept for the run, so a search offline still finds
// them). Local results come at once; the server's answer to `search=` over the whole
// catalogue is merged in when it arrives and announced through OnResults.
class GallerySearch {
 public:
  struct Result {
    HDWallpaperPtr art;
    eState mode = eState::Basic;
    std::string name;
  };
  static GallerySearch& Instance();

  // The results for text now (local and earlier server answers), in name order.
  const std::vector<Result>& Query(const std::string& text);
  // Asks the catalogue server too; its records join the index and, when text is still
  // the query, the results, and OnResults is raised. Nothing is sent for an empty query
  // or without a catalogue client.
  void AskServer(const std::string& text);
  const std::string& Text() const { return text; }
  const std::vector<Result>& Results() const { return results; }
  // Whether the server's answer to the current text has arrived (or cannot come).
  bool ServerAnswered() const { return serverAnswered; }
  void Clear();

  // Adds the records of one server answer (the catalogue list's JSON shape with a
  // "kind" member per record); how many were new.
  int AddServerAnswer(const std::string& body);

  static inline engine::Event<> OnResults;

 private:
  void RebuildIfChanged();
  // Playing the installed catalogue (no server): all of it, read once, as the server's
  // search would see it.
  void AddInstalledCatalogue();
  void Fill(const std::string& text);
  size_t Signature() const;

  ArtworkSearch index;
  std::vector<std::pair<HDWallpaperPtr, eState>> fromServer;
  struct Installed {
    HDWallpaperPtr art;
    eState mode;
    std::string category;
  };
  std::vector<Installed> installed;
  bool installedRead = false;
  size_t signature = static_cast<size_t>(-1);
  std::string text;
  std::vector<Result> results;
  bool serverAnswered = true;
  int asked = 0;  // the number of the newest server question; older answers only join the index
};
