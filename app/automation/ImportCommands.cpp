/*
 * Imports a picture and searches the gallery from a script, and adds both results to a screen
 * dump. Import reads the file, lets an ImportJob work on it while frames go on, and hands the
 * outcome to MyPictures, noting how it went in a static JSON value that AddToDump copies out.
 * Search goes through the visible SearchBar or straight to GallerySearch, then waits for the
 * server. An import that fails is logged and leaves the script running, while wrong arguments fail
 * the call.
 */
#include "app/automation/ImportCommands.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/import/ImportJob.h"
#include "app/import/MyPictures.h"
#include "app/search/GallerySearch.h"
#include "app/search/views/SearchBar.h"
#include "engine/automation/script_commands.h"
#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/core/time.h"
#include "engine/storage/atomic_file.h"

namespace {

// What the last import of this run came to, for dump-screen.
nlohmann::json& LastImport() {
  // Stays null until the first import, and the dump then shows null under import. Each new import
  // overwrites the one before.
  static nlohmann::json last = nullptr;
  return last;
}

engine::Task Import(engine::ScriptCall call) {
  if (!call.ArgCount(1, 2)) co_return;
  ArtworkImport::Detail detail = ArtworkImport::Detail::Medium;
  if (call.args.size() == 2 && !ArtworkImport::ParseDetail(call.args[1], detail)) {
    call.Fail("unknown detail '" + call.args[1] + "' (simple, medium or detailed)");
    co_return;
  }
  const std::string& path = call.args[0];
  std::string source = std::filesystem::path(path).filename().string();
  // Marked as failed up front, so the early returns below only add their message, and a dump taken
  // while the import runs shows ok as false.
  LastImport() = {{"file", path}, {"ok", false}};
  engine::FileReadResult read = engine::AtomicFile::Read(path, ArtworkImport::kMaxFileBytes);
  if (!read.Ok()) {
    std::string message = "cannot read the file (" + std::string(engine::FileErrorName(read.error)) + ")";
    engine::Log::Error("[Import] Cannot import " + source + ": " + message);
    LastImport()["message"] = message;
    co_return;
  }
  std::vector<uint8_t> bytes(read.content.begin(), read.content.end());
  // The job lives in the coroutine's frame, so it survives the waits below and is there until the
  // command returns, for as long as outcome is used.
  auto job = std::make_unique<ImportJob>(std::move(bytes), detail);
  // Each frame gives the worker up to a frame's time, so a headless run on the manual
  // clock counts the frames an import takes on a real one instead of spinning.
  while (!job->Done()) {
    // Up to 16 sleeps of 1 ms, close to the 16.7 ms of a frame at 60 Hz; Done is asked before each
    // one, so a finished job is not held up.
    for (int waited = 0; waited < 16 && !job->Done(); ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    co_await engine::NextFrame();
  }
  const ArtworkImport::Outcome& outcome = job->Outcome();
  if (!outcome.ok) {
    engine::Log::Error("[Import] Cannot import " + source + ": " + outcome.message);
    LastImport()["message"] = outcome.message;
    co_return;
  }
  std::string error;
  std::optional<MyPictures::Picture> kept = MyPictures::Keep(outcome, source, error);
  if (!kept) {
    engine::Log::Error("[Import] Cannot keep " + source + ": " + error);
    LastImport()["message"] = error;
    co_return;
  }
  engine::Log::Info("[Import] Kept " + source + " as " + kept->file + ": " + std::to_string(outcome.regions) +
                    " regions, " + std::to_string(outcome.colors) + " colours");
  // Replaces the whole record, so ok turns true only once the picture has been kept.
  LastImport() = {{"file", path},
                  {"ok", true},
                  {"picture", kept->file},
                  {"path", MyPictures::Folder() + "/svg/" + kept->file},
                  {"kind", kept->kind},
                  {"detail", kept->detail},
                  {"regions", outcome.regions},
                  {"colors", outcome.colors},
                  {"seconds", outcome.seconds}};
}

engine::Task Search(engine::ScriptCall call) {
  if (call.args.empty()) {
    call.Fail("search needs a text");
    co_return;
  }
  std::string text;
  // The arguments are joined again with single spaces: the words red and cat become the text "red
  // cat".
  for (const std::string& word : call.args) text += (text.empty() ? "" : " ") + word;
  GallerySearch& search = GallerySearch::Instance();
  // The gallery's field shows it when the gallery is there, as if typed.
  if (SearchBar* bar = SearchBar::InstanceOrNull(); bar && bar->Object()->ActiveInHierarchy()) bar->SetQuery(text);
  else {
    search.Query(text);
    search.AskServer(text);
  }
  // Measured in unscaled time, so the game's time scale does not stretch the limit of 10 seconds.
  // Running out is not a failure: the results at hand are logged.
  double start = engine::Time::UnscaledTimeSinceStart();
  while (!search.ServerAnswered() && engine::Time::UnscaledTimeSinceStart() - start < 10.0) co_await engine::NextFrame();
  if (!SearchBar::InstanceOrNull()) search.Query(text);  // the field's grid takes the answer itself
  engine::Log::Info("[Search] \"" + text + "\": " + std::to_string(search.Results().size()) + " artworks");
}

}  // namespace

// Sets the keys search, myPictures and import on the caller's object; its other keys stay as they
// are.
void ImportCommands::AddToDump(nlohmann::json& dump) {
  GallerySearch& search = GallerySearch::Instance();
  nlohmann::json results = nlohmann::json::array();
  // A result without art keeps its row, with an empty filename.
  for (const GallerySearch::Result& r : search.Results())
    results.push_back({{"filename", r.art ? r.art->filename() : std::string()}, {"name", r.name}, {"mode", StateName(r.mode)}});
  dump["search"] = {{"text", search.Text()}, {"results", std::move(results)}};
  nlohmann::json pictures = nlohmann::json::array();
  for (const MyPictures::Picture& p : MyPictures::List())
    pictures.push_back({{"file", p.file}, {"name", p.name}, {"kind", p.kind}, {"detail", p.detail}, {"regions", p.regions}});
  dump["myPictures"] = std::move(pictures);
  dump["import"] = LastImport();
}

void ImportCommands::Register() {
  engine::ScriptCommands::Register("import", "import FILE [simple|medium|detailed]", Import);
  engine::ScriptCommands::Register("search", "search TEXT", Search);
}
