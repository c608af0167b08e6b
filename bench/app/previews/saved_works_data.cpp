/*
 * Writes a run of saved works whose contents depend on nothing but the index and the shape count.
 * MakeSavedWorks builds one SVG text and one flat grey PNG up front and stores those same bytes
 * for each work. The record from WorkRecord supplies the paths and the progress name, so the three
 * files of a work belong together.
 */
#include "bench/app/previews/saved_works_data.h"

#include <cstdio>
#include <sstream>

#include "app/persistence/PlayerArtworkData.h"
#include "app/persistence/HdWallpaperExtension.h"
#include "app/persistence/Utils.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"

namespace bench_previews {

std::string TiledArtwork(int count) {
  // The smallest square grid that holds count: 10 shapes give side 4 and cells of 128 units; a
  // count of 0 leaves side at 1 and draws no tiles.
  int side = 1;
  while (side * side < count) ++side;
  float cell = 512.0f / static_cast<float>(side);
  std::ostringstream colors, lines;
  for (int i = 0; i < count; ++i) {
    float x = static_cast<float>(i % side) * cell + cell * 0.05f, y = static_cast<float>(i / side) * cell + cell * 0.05f;
    float size = cell * 0.9f, corner = cell * 0.2f;
    char fill[8];
    // Seven characters and the terminator fill the buffer exactly. The channels stay within 30 to
    // 229, 60 to 239 and 90 to 239, so each takes two hex digits.
    std::snprintf(fill, sizeof fill, "#%02X%02X%02X", 30 + (i * 37) % 200, 60 + (i * 11) % 180, 90 + (i * 23) % 150);
    colors << "<g><rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << size << "\" height=\"" << size << "\" rx=\""
           << corner << "\" fill=\"" << fill << "\"/><circle cx=\"" << x + size / 2 << "\" cy=\"" << y + size / 2
           << "\" r=\"" << cell * 0.08f << "\" fill=\"#FF00FF\"/></g>\n";
    lines << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << size << "\" height=\"" << size << "\" rx=\""
          << corner << "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\">\n<g>\n" + colors.str() +
         "</g>\n<g>\n<g>\n" + lines.str() + "</g>\n</g>\n</svg>\n";
}

HDWallpaperPtr WorkRecord(int i) {
  HDWallpaper record;
  record.id = std::to_string(1000 + i);
  record.cat_id = std::string(1, '1');
  std::ostringstream address;
  address << "https://127.0.0.1:9/catalogue/files/svg/work_" << i << ".svg";
  record.wallpaper_image = address.str();
  return std::make_shared<HDWallpaper>(std::move(record));
}

void MakeSavedWorks(int count, int shapes) {
  std::string svg = TiledArtwork(shapes);
  engine::Texture2D preview(256, 256, engine::TextureFormat::RGB24);
  preview.Fill(engine::Color(0.9f, 0.9f, 0.9f, 1));
  std::vector<uint8_t> png = preview.EncodeToPNG();
  // Only a view: png must stay alive and unchanged through the loop.
  std::string_view pngBytes(reinterpret_cast<const char*>(png.data()), png.size());
  for (int i = 0; i < count; ++i) {
    HDWallpaperPtr record = WorkRecord(i);
    (void)SVG::Utils::SaveFile(HdWallpaperExtension::LocalPath(*record, false), svg);
    (void)engine::AtomicFile::Write(HdWallpaperExtension::LocalPath(*record, true), pngBytes);
    PlayerArtworkData data;
    data.isCompleted = i % 3 == 0;
    // Colours the even shape numbers: 5 shapes give 0, 2 and 4, for completed works too.
    for (int s = 0; s < shapes; s += 2) data.coloredShapes.push_back(s);
    (void)SVG::Utils::SerializeAndSave(data, HdWallpaperExtension::PlayerName(*record, false));
  }
}

}  // namespace bench_previews
