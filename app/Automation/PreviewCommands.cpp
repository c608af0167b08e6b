/*
 * Writes the gallery's preview state as JSON for the dump-previews script command. Register ties
 * the command to DumpPreviews, which makes the target folder and writes what PreviewsJson collects
 * from the live GalleryManager: the preview records, the load order and the sprite cache.
 */
#include "app/Automation/PreviewCommands.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/Managers/GalleryManager.h"
#include "engine/automation/script_commands.h"
#include "engine/storage/atomic_file.h"

namespace {

engine::Task DumpPreviews(engine::ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  const std::string& path = call.args[0];
  std::error_code error;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent to make. The error is not looked at here, since a folder that
  // could not be made also makes the write below fail, which fails the call.
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  if (engine::AtomicFile::Write(path, PreviewCommands::PreviewsJson() + "\n") != engine::FileError::None)
    call.Fail("cannot write " + path);
  co_return;
}

}  // namespace

std::string PreviewCommands::PreviewsJson() {
  GalleryManager* gallery = GalleryManager::Instance();
  nlohmann::json previews = nlohmann::json::array();
  for (const auto& [cacheName, record] : gallery->PreviewRecords()) {
    std::error_code error;
    // An empty path counts as 0 bytes without touching the disk. A failed file_size sets error,
    // and fileBytes then becomes null, so a missing file differs from an empty one.
    auto bytes = record.path.empty() ? std::uintmax_t(0) : std::filesystem::file_size(record.path, error);
    previews.push_back({{"filename", record.filename},
                        {"source", PreviewSourceName(record.source)},
                        {"cacheName", record.cacheName},
                        {"path", record.path},
                        {"fileBytes", error ? nlohmann::json(nullptr) : nlohmann::json(bytes)},
                        {"width", record.width},
                        {"height", record.height},
                        {"cached", gallery->catchedSprite.Find(cacheName) != nullptr}});
  }
  nlohmann::json order = nlohmann::json::array();
  // A null entry becomes an empty name, which keeps the later positions in line with orderToLoad.
  for (const HDWallpaperPtr& entry : gallery->orderToLoad) order.push_back(entry ? entry->filename() : "");
  return nlohmann::json{{"previews", previews},
                        {"order", order},
                        {"cache",
                         {{"count", gallery->catchedSprite.Count()},
                          {"capacity", gallery->catchedSprite.Capacity()},
                          {"names", gallery->catchedSprite.Names()}}}}
      .dump();
}

void PreviewCommands::Register() {
  engine::ScriptCommands::Register("dump-previews", "dump-previews FILE", DumpPreviews);
}
