/*
 * Dumps the gallery's preview records, loading order and sprite cache as one JSON text.
 * PreviewsJson builds it from GalleryManager as it stands at the moment of the call; DumpPreviews
 * passes it to DumpFile and fails the script when the file cannot be written.
 */
#include "app/automation/PreviewCommands.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/automation/DumpFile.h"
#include "app/gallery/GalleryManager.h"
#include "engine/automation/script_commands.h"

namespace {

engine::Task DumpPreviews(engine::ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  if (!DumpFile::Write(call.args[0], PreviewCommands::PreviewsJson())) call.Fail("cannot write " + call.args[0]);
}

}  // namespace

std::string PreviewCommands::PreviewsJson() {
  GalleryManager* gallery = GalleryManager::Instance();
  nlohmann::json previews = nlohmann::json::array();
  for (const auto& [cacheName, record] : gallery->PreviewRecords()) {
    std::error_code error;
    // The overload with an error code does not throw when the file is gone, and fileBytes becomes
    // null. An empty path counts as 0 bytes without a look at the disk, and error stays clear.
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
  // A null entry is written as an empty name, so positions match those in orderToLoad.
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
