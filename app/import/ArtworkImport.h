#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/artwork-maker/artwork_document.h"

// Turns a player's file into an artwork with the artwork maker's rules, in process and
// off the game's thread: an SVG is screened, then imported and built as the maker
// builds an illustration (clipped to its frame, outlines as line art, every region
// fillable, even labels); a photo (PNG, JPEG, WebP) is reduced to the detail's colours
// in Oklab, cleaned into regions of the detail's smallest size, traced to curves with
// potrace, written as an SVG and passed through the same rules. The result is checked
// as the game reads it. Nothing is written here: MyPictures keeps a result.
class ArtworkImport {
 public:
  enum class Detail { Simple, Medium, Detailed };
  enum class Kind { Svg, Photo };
  struct Progress {
    std::atomic<float> done{0.0f};  // 0 to 1
    std::atomic<bool> cancel{false};
  };
  struct Outcome {
    bool ok = false;
    bool cancelled = false;
    std::string message;  // why not, one line; empty when ok
    Kind kind = Kind::Svg;
    Detail detail = Detail::Medium;
    artwork::ArtworkDocument document;
    std::string svg;      // the artwork file as written
    int regions = 0;      // numbered regions
    int colors = 0;       // palette size
    int underRadius = 0;  // numbered regions below the fillable radius (the maker's rule: 0)
    // The coloured picture, kPreviewSide square, RGB rows top first: shown before it is kept.
    std::vector<uint8_t> previewRgb;
    double seconds = 0;
  };
  // What a detail asks of a photo.
  struct DetailRule {
    int colors;
    double smallestArea;  // square units of the 512 picture
    int maxRegions;
  };
  static DetailRule RuleOf(Detail detail);
  static bool ParseDetail(std::string_view word, Detail& out);
  static const char* DetailName(Detail detail);
  // The longest side of the photo's working raster, pixels.
  static constexpr int kWorkingSide = 384;
  static constexpr int kPreviewSide = 320;
  static constexpr size_t kMaxFileBytes = 256u * 1024u * 1024u;

  static Outcome Run(const std::vector<uint8_t>& bytes, Detail detail, Progress* progress = nullptr);
  // The photo steps alone, up to the SVG drawing handed to the maker (tests).
  // maxRegions: the cleaner's most regions (0: the detail's).
  static std::string PhotoToSvg(const std::vector<uint8_t>& rgb, int width, int height, Detail detail,
                                std::string& error, Progress* progress = nullptr, int maxRegions = 0);
};
