/*
 * Turns a JSON list of artworks into a folder of pictures, icons and a catalogue.json. Build works
 * in three passes: it checks the list and gathers a job per artwork, lays out the categories with
 * empty artwork arrays, then makes each artwork from a generator or an SVG, writes its files and
 * appends a record to its category. A fault found in the first pass ends the build before anything
 * is written. Later faults are collected in the result while the remaining artworks go on, and the
 * result is ok only if none were collected.
 */
#include "tools/artwork-maker/catalogue_builder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/render/image_codec.h"
#include "tools/artwork-generator/artwork_generator.h"
#include "app/artwork-maker/artwork_checker.h"
#include "app/artwork-maker/artwork_outputs.h"
#include "app/artwork-maker/artwork_writer.h"
#include "engine/core/base64.h"
#include "app/artwork-maker/raster_canvas.h"
#include "app/artwork-maker/text_file.h"
#include "app/artwork-maker/svg_importer.h"

namespace artwork {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// entry points into the parsed list, so that list must outlive the jobs and stay unchanged.
// category is an index into both the list and the catalogue, which works because the categories
// are copied in list order.
struct Job {
  const json* entry;
  std::string kind;  // "basic", "story", "freestyle"
  size_t category;
  size_t position;
};

bool Digits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// The raster picture under a special artwork: the artwork painted in its colours with
// a soft light from above, so filled shapes reveal a picture richer than flat fills.
std::string PaintedPicture(const ArtworkDocument& document) {
  // Works on a copy because the lines are stripped here, while the caller still writes the
  // document with its own.
  ArtworkDocument flat = document;
  flat.lines.width = 0.0;
  flat.lines.color = engine::Color(0, 0, 0, 0);
  flat.lineFills.clear();
  flat.extraLines.clear();
  RasterCanvas canvas = RasterCanvas::DrawArtwork(flat, 512, true, 0.0);
  // Each region spread a unit past its edges, so the picture has no white seams where
  // the regions stop short of the frame or of each other.
  for (const ArtworkShape& shape : document.shapes) canvas.StrokeRegions({&shape.region}, 2.0, shape.fill.color);
  // A stroke also spreads a unit into the neighbouring shapes. Filling every region again after
  // all the strokes restores those edges, so the spread colour remains only where no region lies.
  for (const ArtworkShape& shape : document.shapes) canvas.FillRegion(shape.region, shape.fill.color);
  std::vector<uint8_t> rgb = canvas.Pixels();
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      double dx = (x - 256) / 256.0, dy = (y - 200) / 256.0;
      // Brightest a little above the middle and falling off toward the bottom corners. Before the
      // weave, pixel (256, 200) gets about 1.05 and pixel (0, 511) about 0.73.
      double light = 1.1 - 0.12 * y / 512.0 - 0.1 * (dx * dx + dy * dy);
      // A gentle weave so the picture reads as painted rather than flat.
      light += 0.025 * std::sin(x * 0.21 + std::sin(y * 0.05) * 2.0) * std::sin(y * 0.17);
      for (int c = 0; c < 3; ++c) {
        size_t i = (static_cast<size_t>(y) * 512 + x) * 3 + c;
        // The light can exceed 1, so 250 * 1.05 = 262.5 must be clamped to 255 before the cast, as
        // converting a value outside the byte range is undefined.
        rgb[i] = static_cast<uint8_t>(std::clamp(rgb[i] * light, 0.0, 255.0));
      }
    }
  std::vector<uint8_t> png = engine::ImageCodec::EncodePng(rgb, 512, 512, 3);
  return "data:image/png;base64," + engine::Base64::Encode(png);
}

// Starts from the illustration defaults and lets the entry override single values; a key that is
// absent leaves its default in place. Without an options object the defaults are returned whole.
BuildOptions OptionsFrom(const json& entry) {
  BuildOptions options = SvgImporter::IllustrationOptions();
  if (!entry.contains("options") || !entry["options"].is_object()) return options;
  const json& o = entry["options"];
  options.maxColors = o.value("colors", options.maxColors);
  options.mergeDistance = o.value("merge_distance", options.mergeDistance);
  options.planar.minRegionArea = o.value("min_region", options.planar.minRegionArea);
  options.planar.minRegionWidth = o.value("min_width", options.planar.minRegionWidth);
  // Unlike the other keys, this one does not fall back to the default: once an options object is
  // present, anything but "keep" flattens the gradients.
  options.keepGradients = o.value("gradients", std::string("flatten")) == "keep";
  options.maxLabelSide = o.value("max_label", options.maxLabelSide);
  options.fillableRadius = o.value("fillable_radius", options.fillableRadius);
  // The list gives the full width but the option holds half: 3.0 becomes 1.5. The default is
  // doubled first so that it comes through the division unchanged.
  options.outlineHalfWidth = o.value("outline_width", options.outlineHalfWidth * 2.0) / 2.0;
  options.labelMargin = o.value("label_margin", options.labelMargin);
  return options;
}

}  // namespace

CatalogueBuildResult CatalogueBuilder::Build(const std::string& listPath, const std::string& outFolder,
                                             const Progress& progress) {
  CatalogueBuildResult result;
  // For faults in the list itself, which end the build. A fault in one artwork is added to
  // result.errors directly, and the loop moves on.
  auto fail = [&](const std::string& message) {
    result.errors.push_back(message);
    return result;
  };
  auto text = TextFile::Read(listPath);
  if (!text) return fail("cannot read " + listPath);
  // With exceptions turned off, malformed text comes back as a discarded value, which the next
  // line tests.
  json list = json::parse(*text, nullptr, false);
  if (list.is_discarded() || !list.is_object()) return fail(listPath + ": not a JSON object");
  fs::path base = fs::path(listPath).parent_path();

  // Gather the artworks and check ids and names before doing any work.
  std::vector<Job> jobs;
  // Shared by all three kinds, because the artworks are written to one folder and daily entries
  // refer to them by id alone. Names are compared after SafeName, the form used for the files.
  // Category ids need to be unique only within their kind.
  std::set<std::string> ids, names;
  for (const char* kind : {"basic", "story", "freestyle"}) {
    if (!list.contains(kind)) continue;
    if (!list[kind].is_array()) return fail(std::string(kind) + ": expected an array of categories");
    std::set<std::string> cids;
    for (size_t c = 0; c < list[kind].size(); ++c) {
      const json& category = list[kind][c];
      std::string cid = category.value("cid", "");
      if (!Digits(cid) || !cids.insert(cid).second) return fail(std::string(kind) + ": category " + std::to_string(c) + " needs a unique cid of digits");
      if (!category.contains("artworks") || !category["artworks"].is_array())
        return fail(std::string(kind) + " category " + cid + ": no artworks array");
      for (size_t a = 0; a < category["artworks"].size(); ++a) {
        const json& entry = category["artworks"][a];
        std::string id = entry.value("id", ""), name = ArtworkOutputs::SafeName(entry.value("name", ""));
        if (!Digits(id) || !ids.insert(id).second) return fail("artwork " + name + ": needs a unique id of digits");
        if (name.empty() || !names.insert(name).second) return fail("artwork " + id + ": needs a unique name");
        jobs.push_back({&entry, kind, c, a});
      }
    }
  }
  // Must follow the gathering loop, since a daily entry may name an artwork of any kind.
  for (const json& d : list.value("daily", json::array()))
    if (!ids.count(d.value("id", ""))) return fail("daily artwork " + d.value("id", "") + " is not in any category");

  fs::create_directories(fs::path(outFolder) / "icons");
  json catalogue{{"format", 1}};
  for (const char* kind : {"basic", "story", "freestyle"}) {
    // Every category gets its place now, even if all its artworks fail later; leaving one out
    // would shift the indices held by the jobs.
    catalogue[kind] = {{"categories", json::array()}};
    for (const json& category : list.value(kind, json::array())) {
      json out{{"cid", category["cid"]},
               {"category_name", category.value("category_name", "")},
               {"category_description", category.value("category_description", "")},
               {"artworks", json::array()}};
      catalogue[kind]["categories"].push_back(out);
      ++result.categories;
    }
    if (list.contains("latest") && list["latest"].contains(kind)) catalogue[kind]["latest"] = list["latest"][kind];
  }

  int done = 0;
  for (const Job& job : jobs) {
    const json& entry = *job.entry;
    std::string name = ArtworkOutputs::SafeName(entry.value("name", ""));
    std::string id = entry.value("id", "");
    if (progress) progress(done, static_cast<int>(jobs.size()), name);
    ArtworkDocument document;
    std::string description = entry.value("description", "");
    if (entry.contains("generate")) {
      const json& g = entry["generate"];
      auto style = artgen::ArtworkGenerator::ParseStyle(g.value("style", ""));
      if (!style) {
        result.errors.push_back(name + ": unknown style " + g.value("style", ""));
        continue;
      }
      artgen::GeneratedArtwork art = artgen::ArtworkGenerator::Generate(*style, g.value("key", 0u), g.value("variant", -1));
      document = std::move(art.document);
      if (description.empty()) description = art.title;
    } else if (entry.contains("svg")) {
      // Paths in the list are relative to the folder of the list, not to the working directory.
      std::string path = (base / entry.value("svg", "")).string();
      auto svg = TextFile::Read(path);
      if (!svg) {
        result.errors.push_back(name + ": cannot read " + path);
        continue;
      }
      ImportResult imported = SvgImporter::Import(*svg);
      if (!imported.ok) {
        result.errors.push_back(name + ": " + imported.error);
        continue;
      }
      document = SvgImporter::Convert(std::move(imported), OptionsFrom(entry));
    } else {
      result.errors.push_back(name + ": neither \"generate\" nor \"svg\"");
      continue;
    }
    // The picture has to be in the document before Write and IsSpecial see it below. It is either
    // the word "painted", which derives it from the artwork itself, or the path of an image file.
    if (entry.contains("picture")) {
      std::string picture = entry.value("picture", "");
      if (name.find("_special") == std::string::npos) {
        result.errors.push_back(name + ": a special artwork's name must hold \"_special\"");
        continue;
      }
      if (picture == "painted") {
        document.pictureDataAddress = PaintedPicture(document);
      } else {
        std::string error;
        auto address = ArtworkOutputs::PictureDataAddress((base / picture).string(), error);
        if (!address) {
          result.errors.push_back(name + ": " + error);
          continue;
        }
        document.pictureDataAddress = *address;
      }
    }
    std::string error;
    auto files = ArtworkOutputs::Write(document, outFolder, name, error);
    if (!files) {
      result.errors.push_back(name + ": " + error);
      continue;
    }
    // The check runs on the document's written form after the files are saved. Problems make the
    // build not ok, but the artwork keeps its files and its record.
    CheckReport check = ArtworkChecker::Check(ArtworkWriter::Write(document), document.IsSpecial());
    for (const std::string& p : check.problems) result.errors.push_back(name + ": " + p);

    json record{{"id", id},
                {"wallpaper_image", files->svg},
                {"non_color_wallpaper_image", files->picture},
                {"wallpaper_image_thumb", files->thumb},
                {"image_description", description}};
    if (entry.contains("date")) record["image_date"] = entry["date"];
    // Counted from the place in the list, not from the records so far: if the second part of a
    // story fails, the third still gets 3.
    if (job.kind == "story") record["image_order"] = static_cast<int>(job.position) + 1;
    json& category = catalogue[job.kind]["categories"][job.category];
    category["artworks"].push_back(record);
    // The first artwork of a category gives its icon: the coloured picture, small.
    if (job.position == 0) {
      std::string icon = "icons/" + job.kind + "-" + category["cid"].get<std::string>() + ".png";
      RasterCanvas canvas = RasterCanvas::DrawArtwork(document, 128, true, 0.6);
      if (!ArtworkOutputs::WritePng((fs::path(outFolder) / icon).string(), canvas.Pixels(), 128, 128))
        result.errors.push_back(name + ": cannot write " + icon);
      category["category_image"] = icon;
    }
    ++result.artworks;
    ++done;
  }
  if (progress) progress(static_cast<int>(jobs.size()), static_cast<int>(jobs.size()), "");
  if (list.contains("daily")) catalogue["daily"] = list["daily"];
  // Written last, once every record is in place, and also when some artworks failed. ok is set
  // afterwards so that a failure of this write counts too.
  if (!TextFile::WriteAtomically((fs::path(outFolder) / "catalogue.json").string(), catalogue.dump(2) + "\n"))
    result.errors.push_back("cannot write catalogue.json");
  result.ok = result.errors.empty();
  return result;
}

}  // namespace artwork
