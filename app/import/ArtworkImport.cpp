/*
 * Converts a file's bytes into a checked artwork. Run tells photos from SVG text, turns a photo
 * into an SVG through PhotoToSvg (palette, region cleaning, tracing), and both paths end in Build,
 * which converts, writes, checks and previews the artwork. The caller's Progress is how another
 * thread follows or stops the work: progress is stored into it and the cancel flag is polled
 * between steps, so a cancel takes effect at the next poll. Each exit of Run goes through its
 * finish lambda, which settles the cancelled flag, the time and the final progress.
 */
#include "app/import/ArtworkImport.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/artwork-maker/artwork_checker.h"
#include "app/artwork-maker/artwork_writer.h"
#include "app/artwork-maker/raster_canvas.h"
#include "app/artwork-maker/svg_importer.h"
#include "app/common/Translate.h"
#include "app/import/BoundaryTracer.h"
#include "app/import/PhotoPalette.h"
#include "app/import/PictureDecoder.h"
#include "app/import/RegionCleaner.h"
#include "app/import/SvgScreening.h"

namespace {

constexpr const char* kNothingToColour = TrNoop("the drawing has no area to colour (its shapes are empty or lie outside its frame)");
constexpr const char* kFlatPhoto = TrNoop("the photo is one flat colour: there is nothing to colour");

// Relaxed order is enough because the number stands alone: no other data is handed over through
// it.
void Report(ArtworkImport::Progress* progress, float done) {
  if (progress) progress->done.store(done, std::memory_order_relaxed);
}

bool Cancelled(const ArtworkImport::Progress* progress) {
  return progress && progress->cancel.load(std::memory_order_relaxed);
}

// The maker's rules over an imported drawing; the outcome carries the artwork or why not.
void Build(artwork::ImportResult imported, artwork::BuildOptions options, bool strokes, ArtworkImport::Outcome& outcome) {
  artwork::BuildReport report;
  // The outcome's document is still a default one here, so this is half the default line width;
  // the real document replaces it only after the check has passed.
  options.lineHalfWidth = outcome.document.lines.width / 2.0;
  artwork::ArtworkDocument document = artwork::SvgImporter::Convert(std::move(imported), options, strokes, &report);
  if (report.numbered == 0) {
    outcome.message = kNothingToColour;
    return;
  }
  std::string svg = artwork::ArtworkWriter::Write(document);
  // The written text is checked rather than the document in memory, so a mistake made in writing
  // is caught as well.
  artwork::CheckReport check = artwork::ArtworkChecker::Check(svg, false);
  if (!check.Ok()) {
    outcome.message = "the artwork made from it does not load cleanly (" + check.problems.front() + ")";
    return;
  }
  outcome.ok = true;
  outcome.document = std::move(document);
  outcome.svg = std::move(svg);
  outcome.regions = report.numbered;
  outcome.colors = report.paletteSize;
  outcome.underRadius = report.underRadius;
  outcome.previewRgb = artwork::RasterCanvas::DrawArtwork(outcome.document, ArtworkImport::kPreviewSide, true).Pixels();
}

}  // namespace

ArtworkImport::DetailRule ArtworkImport::RuleOf(Detail detail) {
  // Medium leaves the switch for the return below, which also serves a value outside the enum.
  switch (detail) {
    case Detail::Simple: return {10, 600.0, 120};
    case Detail::Detailed: return {28, 70.0, 600};
    case Detail::Medium: break;
  }
  return {18, 180.0, 280};
}

// Matches the exact lower-case word; on false, out keeps its earlier value.
bool ArtworkImport::ParseDetail(std::string_view word, Detail& out) {
  if (word == "simple") out = Detail::Simple;
  else if (word == "medium") out = Detail::Medium;
  else if (word == "detailed") out = Detail::Detailed;
  else return false;
  return true;
}

const char* ArtworkImport::DetailName(Detail detail) {
  return detail == Detail::Simple ? TrNoop("simple") : detail == Detail::Detailed ? TrNoop("detailed") : TrNoop("medium");
}

std::string ArtworkImport::PhotoToSvg(const std::vector<uint8_t>& rgb, int width, int height, Detail detail,
                                      std::string& error, Progress* progress, int maxRegions) {
  DetailRule rule = RuleOf(detail);
  // Pixels to units of the 512 picture, as the maker will fit the drawing.
  double scale = (512.0 - 16.0) / std::max(width, height);
  PhotoPalette::Result palette = PhotoPalette::Reduce(rgb, width, height, rule.colors, progress ? &progress->cancel : nullptr);
  // A cancelled run returns an empty string and leaves error unset; Run's finish then supplies the
  // message.
  if (Cancelled(progress)) return {};
  if (palette.flat || palette.colors.size() < 2) {
    error = kFlatPhoto;
    return {};
  }
  Report(progress, 0.35f);
  RegionCleaner::Options clean;
  // Areas scale with the square of the side. A 384 x 288 photo has scale 496 / 384 = 1.29, so
  // Medium's 180 square units become about 108 pixels.
  clean.minArea = rule.smallestArea / (scale * scale);
  // The 2.0 and the 0.5 cancel out, leaving the radius of a circle of the smallest area: about 5.9
  // pixels for 108.
  clean.minWidth = 2.0 * std::sqrt(clean.minArea / 3.14159) * 0.5;
  clean.maxRegions = maxRegions > 0 ? maxRegions : rule.maxRegions;
  RegionCleaner::Result cleaned = RegionCleaner::Clean(std::move(palette.labels), width, height, clean,
                                                       progress ? &progress->cancel : nullptr);
  if (Cancelled(progress)) return {};
  if (cleaned.regions < 2) {
    error = kFlatPhoto;
    return {};
  }
  Report(progress, 0.55f);
  std::string svg = BoundaryTracer::TraceToSvg(cleaned.labels, width, height, palette.colors);
  if (svg.empty()) error = TrNoop("the photo's outlines could not be traced");
  Report(progress, 0.75f);
  return svg;
}

ArtworkImport::Outcome ArtworkImport::Run(const std::vector<uint8_t>& bytes, Detail detail, Progress* progress) {
  auto start = std::chrono::steady_clock::now();
  Outcome outcome;
  outcome.detail = detail;
  // A cancel that arrives once the artwork is ready does not discard it, as cancelled needs ok to
  // be false; otherwise the cancel message replaces any other. The outcome is moved out, so
  // nothing may read it after this call.
  auto finish = [&]() -> Outcome {
    outcome.cancelled = Cancelled(progress) && !outcome.ok;
    if (outcome.cancelled) outcome.message = "the import was cancelled";
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Report(progress, 1.0f);
    return std::move(outcome);
  };
  if (bytes.empty()) {
    outcome.message = TrNoop("the file is empty");
    return finish();
  }
  if (bytes.size() > kMaxFileBytes) {
    outcome.message = TrNoop("the file is larger than 256 MB");
    return finish();
  }
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (PictureDecoder::LooksLikePicture(bytes)) {
    outcome.kind = Kind::Photo;
    PictureDecoder::Result picture = PictureDecoder::Decode(bytes, kWorkingSide);
    if (!picture.Ok()) {
      outcome.message = picture.error;
      return finish();
    }
    Report(progress, 0.1f);
    if (Cancelled(progress)) return finish();
    DetailRule rule = RuleOf(detail);
    artwork::BuildOptions options = artwork::SvgImporter::IllustrationOptions();
    options.maxColors = rule.colors;
    options.outlineHalfWidth = 0;  // a photo's dark pieces are places to colour, not ink
    // For Medium this is 180 * 0.25 = 45 square units, well below the size the cleaner aims for.
    options.planar.minRegionArea = rule.smallestArea * 0.25;  // the tracer's slivers join
    // The maker may split what the cleaner joined (a region pinched by the tracing): when
    // the count comes out over the detail's most, clean to fewer and build again.
    int limit = rule.maxRegions;
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::string error;
      std::string svg = PhotoToSvg(picture.rgb, picture.width, picture.height, detail, error, progress, limit);
      if (svg.empty()) {
        outcome.message = error;
        return finish();
      }
      artwork::ImportResult imported = artwork::SvgImporter::Import(svg);
      if (!imported.ok) {
        outcome.message = kFlatPhoto;
        return finish();
      }
      if (Cancelled(progress)) return finish();
      // Clears what an earlier attempt left, so that Build starts from a default document; kind
      // and detail have to be set again.
      outcome = Outcome{};
      outcome.kind = Kind::Photo;
      outcome.detail = detail;
      Build(std::move(imported), options, false, outcome);
      if (!outcome.ok || outcome.regions <= rule.maxRegions) break;
      // Shrinks the limit by the overshoot, and 4 more. For Medium, 350 regions at limit 280 give
      // 280 * 280 / 350 - 4 = 220. The floor is 2 because PhotoToSvg refuses fewer regions.
      limit = std::max(2, limit * rule.maxRegions / outcome.regions - 4);
    }
    // Holds only when the third attempt is still over the limit, since the loop breaks on a
    // failure or a fit.
    if (outcome.ok && outcome.regions > rule.maxRegions) {
      outcome.ok = false;
      outcome.message = TrNoop("the photo keeps more regions than the detail allows; try less detail");
    }
    return finish();
  }
  if (!SvgScreening::LooksLikeSvg(text)) {
    outcome.message = TrNoop("the file is not an SVG drawing nor a PNG, JPEG or WebP picture");
    return finish();
  }
  outcome.kind = Kind::Svg;
  std::string refusal = SvgScreening::Refusal(text);
  if (!refusal.empty()) {
    outcome.message = refusal;
    return finish();
  }
  Report(progress, 0.1f);
  artwork::ImportResult imported = artwork::SvgImporter::Import(text);
  if (!imported.ok) {
    // The importer's message is compared word for word, so rewording it there would send this case
    // to the general text.
    outcome.message = imported.error == "the drawing has no filled shapes" ? kNothingToColour : "the SVG cannot be used: " + imported.error;
    return finish();
  }
  Report(progress, 0.4f);
  if (Cancelled(progress)) return finish();
  Build(std::move(imported), artwork::SvgImporter::IllustrationOptions(), true, outcome);
  return finish();
}
