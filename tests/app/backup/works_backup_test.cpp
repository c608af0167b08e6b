/*
 * Tests how a player's works travel in a zip: Export collects progress files, previews and
 * preferences, and Import checks an archive and merges it with what is already there. Most tests
 * play this between two machines, switched with UseMachine, and compare folder snapshots, while
 * the archive lies outside both. Archives that must be refused are put together by WriteZip and
 * Manifest, so that the list and the entries can disagree, and they must leave files and
 * preferences as they were. The last fixture starts the built game as its own process and judges
 * it by exit code, output and files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/backup/WorksBackup.h"
#include "app/common/MPConstants.h"
#include "app/persistence/Utils.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/device/culture.h"
#include "engine/device/translations.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/content_hash.h"
#include "engine/storage/player_prefs.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using engine::PlayerPrefs;

namespace {

// The shape numbers are 0, 3, 6 and so on, so Progress(3, false) holds 0, 3, 6. Equal arguments
// must give equal bytes: the command line test compares a restored file with a second call.
std::string Progress(int shapes, bool completed) {
  PlayerArtworkData record;
  record.isCompleted = completed;
  for (int i = 0; i < shapes; ++i) record.coloredShapes.push_back(i * 3);
  return SVG::Utils::EncodeProgress(record);
}

// An mtime of 0 leaves the time of writing. The ASSERT in here ends this helper, not the test that
// called it.
void Put(const std::string& path, const std::string& bytes, int64_t mtime = 0) {
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_EQ(engine::AtomicFile::Write(path, bytes), engine::FileError::None);
  if (mtime > 0) {
    // Set after the write, which would otherwise replace it with the present time. The seconds are
    // counted from 1970 and need converting to the file clock.
    auto when = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(mtime));
    fs::last_write_time(path, when);
  }
}

std::string Get(const std::string& path) { return engine::AtomicFile::Read(path).content; }

// Every file under a folder with its bytes: what "nothing changed" compares.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  // Keyed by the path relative to the folder, so that snapshots of machines a and b can be equal.
  std::map<std::string, std::string> files;
  std::error_code error;
  // With the error code a folder that does not exist gives an empty map instead of an exception.
  // The SQLite files are skipped because their bytes may change without any work changing.
  for (const auto& entry : fs::recursive_directory_iterator(folder, error))
    if (entry.is_regular_file() && !entry.path().string().ends_with(".sqlite3-wal") &&
        !entry.path().string().ends_with(".sqlite3-shm") && !entry.path().string().ends_with(".sqlite3"))
      files[fs::relative(entry.path(), folder).string()] = Get(entry.path().string());
  return files;
}

// Two machines: each a data folder, a cache folder and a preference store; one is open
// at a time.
class WorksBackupTest : public ::testing::Test {
 protected:
  void SetUp() override { UseMachine("a"); }
  void TearDown() override {
    // The store is closed while its files still exist: folder is a member and is destroyed after
    // TearDown.
    PlayerPrefs::Close();
    engine::Settings::Clear();
  }
  // Makes the named machine the current one. Returning to a machine finds its files and
  // preferences again, since existing folders are left alone.
  void UseMachine(const std::string& name) {
    // The order matters: the old store is closed before the paths change, and the new one opens at
    // ConfigPath(), which depends on the Configure call.
    PlayerPrefs::Close();
    engine::Application::Configure({folder.File(name + "/data"), folder.File(name + "/config"), {},
                                   folder.File(name + "/cache")});
    PlayerPrefs::Open(engine::Application::ConfigPath());
    fs::create_directories(Folders().data);
    fs::create_directories(Folders().cache);
  }
  WorksArchive::Folders Folders() const { return WorksBackup::GameFolders(); }
  std::string Data(const std::string& name) const { return Folders().data + "/" + name; }
  std::string Cache(const std::string& name) const { return Folders().cache + "/" + name; }
  // Beside the machines' folders, not inside one, so an archive exported on b can be imported on
  // a.
  std::string Archive() const { return folder.File("works.zip"); }
  TempFolder folder;
};

TEST_F(WorksBackupTest, RoundTripToAnotherDataFolderGivesEqualFiles) {
  Put(Data("42.svg.tpx"), Progress(5, false));
  Put(Data("7.svg.tpx"), Progress(12, true));
  // Picture 7 has progress in two modes. Each progress file counts as a picture, which makes three
  // with number 42.
  Put(Data("7.svg_freestyle.tpx"), Progress(3, false));
  Put(Cache("42.svg"), "<svg viewBox=\"0 0 10 10\"/>");
  // The length is given explicitly: the single byte \x89 and the six characters PNG-42 make 7.
  Put(Cache("42.svg.png"), std::string("\x89PNG-42", 7));
  Put(Cache("7.svg_freestyle.png"), std::string("\x89PNG-7f", 7));
  Put(Cache("unrelated-download.svg"), "<svg/>");  // not a work: stays behind
  PlayerPrefs::SetString(MPConstants::PlayerData, R"({"sessionCount":4})");
  PlayerPrefs::SetString(MPConstants::DailySaves, R"({"HD_WALLPAPER":[{"wallpaper_image_thumb":"http://h/t/9.svg"}]})");
  // Taken before the damaged file is added, so these maps are what machine b has to end up with.
  auto a = Snapshot(folder.File("a/data"));
  auto aCache = Snapshot(folder.File("a/cache"));
  // A damaged progress file would make the backup refuse to restore: it stays behind.
  Put(Data("damaged.svg.tpx"), "not a progress file");

  WorksBackup::ExportResult exported = WorksBackup::Export(Archive());
  ASSERT_TRUE(exported.ok) << exported.message;
  EXPECT_EQ(exported.pictures, 3);

  UseMachine("b");
  WorksBackup::ImportResult imported = WorksBackup::Import(Archive());
  ASSERT_TRUE(imported.ok) << imported.message;
  EXPECT_EQ(imported.message, "3 pictures restored, 0 kept as they were");
  EXPECT_EQ(Snapshot(folder.File("b/data")), a);
  // The download that belongs to no work is not exported, so it is taken out of the expected
  // cache.
  aCache.erase("unrelated-download.svg");
  EXPECT_EQ(Snapshot(folder.File("b/cache")), aCache);
  // Machine b had no player record, so the archive's is taken; a record that exists is kept, as
  // the daily saves test shows.
  EXPECT_EQ(PlayerPrefs::GetString(MPConstants::PlayerData), R"({"sessionCount":4})");
  EXPECT_NE(PlayerPrefs::GetString(MPConstants::DailySaves).find("9.svg"), std::string::npos);

  // The same backup again changes nothing: every picture is kept.
  WorksBackup::ImportResult again = WorksBackup::Import(Archive());
  EXPECT_EQ(again.message, "0 pictures restored, 3 kept as they were");
  EXPECT_EQ(Snapshot(folder.File("b/data")), a);
}

// One artwork on either side: none (-1 shapes), or shapes coloured, finished or not, at a time.
struct Side {
  // -1 stands for no file at all, unlike 0, which would be a file without coloured shapes.
  int shapes = -1;
  bool completed = false;
  int64_t mtime = 1'700'000'000;
};
// The order of precedence under test: finished before unfinished, then the number of shapes, then
// the later time.
struct MergeCase {
  const char* name;
  Side here;
  Side there;
  bool restored;  // the archive's file is taken
};

TEST_F(WorksBackupTest, MergeKeepsTheSideWithMoreProgressOrTheNewer) {
  // The times are 100,000 seconds apart, more than a day, so rounding of file times cannot turn a
  // case around.
  const int64_t older = 1'700'000'000, newer = 1'700'100'000;
  const MergeCase cases[] = {
      {"only_here", {5, false, older}, {}, false},
      {"only_there", {}, {5, false, older}, true},
      {"there_has_more", {3, false, newer}, {8, false, older}, true},
      {"here_has_more", {8, false, older}, {3, false, newer}, false},
      {"finished_beats_more_shapes", {900, false, newer}, {10, true, older}, true},
      {"finished_here_stays", {10, true, older}, {900, false, newer}, false},
      {"equal_there_newer", {6, false, older}, {6, false, newer}, true},
      {"equal_here_newer", {6, false, newer}, {6, false, older}, false},
  };
  // The archive: every case's "there" side, made on machine b.
  UseMachine("b");
  // The archive has to exist before the import, so b's side is written and exported first. Seven
  // of the eight cases go in; only_here has nothing on this side.
  for (const MergeCase& c : cases) {
    if (c.there.shapes < 0) continue;
    std::string name = std::string(c.name) + ".svg.tpx";
    Put(Data(name), Progress(c.there.shapes, c.there.completed), c.there.mtime);
    Put(Cache(std::string(c.name) + ".svg.png"), std::string("there-") + c.name);
  }
  ASSERT_TRUE(WorksBackup::Export(Archive()).ok);

  UseMachine("a");
  for (const MergeCase& c : cases) {
    if (c.here.shapes < 0) continue;
    // Equal progress on both sides with different bytes: another fill order.
    PlayerArtworkData here;
    here.isCompleted = c.here.completed;
    for (int i = 0; i < c.here.shapes; ++i) here.coloredShapes.push_back(i * 3 + 1);
    Put(Data(std::string(c.name) + ".svg.tpx"), SVG::Utils::EncodeProgress(here), c.here.mtime);
    Put(Cache(std::string(c.name) + ".svg.png"), std::string("here-") + c.name);
  }
  // Keeps the bytes of a's files from before the import, to compare with the .old copies.
  std::map<std::string, std::string> before = Snapshot(folder.File("a/data"));
  WorksBackup::ImportResult result = WorksBackup::Import(Archive());
  ASSERT_TRUE(result.ok) << result.message;

  int restored = 0;
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = std::string(c.name) + ".svg.tpx";
    const Side& winner = c.restored ? c.there : c.here;
    ASSERT_TRUE(engine::AtomicFile::Exists(Data(name)));
    SVG::LoadResult read = SVG::Utils::DecodeProgress(Get(Data(name)));
    EXPECT_EQ(static_cast<int>(read.data.coloredShapes.size()), winner.shapes);
    EXPECT_EQ(read.data.isCompleted, winner.completed);
    // A replaced file is kept beside as NAME.old, byte for byte.
    bool replaced = c.restored && c.here.shapes >= 0;
    // For there_has_more the 3-shape file was replaced and an .old must exist; for only_there
    // nothing was replaced, so there must be none.
    EXPECT_EQ(engine::AtomicFile::Exists(Data(name + ".old")), replaced);
    if (replaced) {
      EXPECT_EQ(Get(Data(name + ".old")), before[name]);
    }
    // The preview follows the progress file it shows.
    EXPECT_EQ(Get(Cache(std::string(c.name) + ".svg.png")), std::string(c.restored ? "there-" : "here-") + c.name);
    // Adds 1 for each case the archive wins, 4 in the end.
    restored += c.restored;
  }
  EXPECT_EQ(result.summary.restored.size(), static_cast<size_t>(restored));
  // 7 is the number of pictures in the archive, the eight cases without only_here. The message is
  // therefore "4 pictures restored, 3 kept as they were".
  EXPECT_EQ(result.message, std::to_string(restored) + " pictures restored, " + std::to_string(7 - restored) +
                                " kept as they were");
}

TEST_F(WorksBackupTest, DailySavesAreJoinedAndThePlayerRecordKept) {
  UseMachine("b");
  PlayerPrefs::SetString(MPConstants::PlayerData, R"({"sessionCount":40})");
  PlayerPrefs::SetString(MPConstants::DailySaves,
                         R"({"HD_WALLPAPER":[{"wallpaper_image_thumb":"http://h/t/1.svg"},{"wallpaper_image_thumb":"http://h/t/2.svg"}]})");
  ASSERT_TRUE(WorksBackup::Export(Archive()).ok);
  UseMachine("a");
  PlayerPrefs::SetString(MPConstants::PlayerData, R"({"sessionCount":3})");
  PlayerPrefs::SetString(MPConstants::DailySaves, R"({"HD_WALLPAPER":[{"wallpaper_image_thumb":"http://h/t/2.svg"}]})");
  ASSERT_TRUE(WorksBackup::Import(Archive()).ok);
  // The player record is not merged: the 3 sessions here stay, although the archive has 40.
  EXPECT_EQ(PlayerPrefs::GetString(MPConstants::PlayerData), R"({"sessionCount":3})");
  auto daily = nlohmann::json::parse(PlayerPrefs::GetString(MPConstants::DailySaves));
  // Entries already here come first and the archive's missing ones follow: 2 joined with 1, 2
  // gives 2, 1. The picture on both sides appears once.
  ASSERT_EQ(daily["HD_WALLPAPER"].size(), 2u);
  EXPECT_EQ(daily["HD_WALLPAPER"][0]["wallpaper_image_thumb"], "http://h/t/2.svg");
  EXPECT_EQ(daily["HD_WALLPAPER"][1]["wallpaper_image_thumb"], "http://h/t/1.svg");
}

// ---- hostile archives

struct Entry {
  std::string name;
  std::string bytes;
  // Marks the entry as a symbolic link; its bytes are then the link's target.
  bool link = false;
};

// A zip written by hand with libzip, with a manifest listing the given files (or the
// manifest given).
void WriteZip(const std::string& path, const std::vector<Entry>& entries) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  for (const Entry& entry : entries) {
    // The final 0 leaves the bytes with the caller. libzip reads them in zip_close, so entries
    // must stay alive until then, which the reference parameter ensures.
    zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    zip_int64_t at = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(at, 0) << entry.name;
    // For a Unix entry the file mode sits in the upper 16 bits of the external attributes, hence
    // the shift.
    if (entry.link)
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(at), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  // The archive is written to disk here; up to this call the entries are just registered.
  ASSERT_EQ(zip_close(archive), 0);
}

// Takes its own list of files, so a test can leave an entry out or list one that is absent. With
// wrongSum the hash covers one extra byte while the size stays right, so nothing but the checksum
// differs.
std::string Manifest(int version, const std::vector<Entry>& files, bool wrongSum = false) {
  nlohmann::json list = nlohmann::json::array();
  for (const Entry& file : files)
    list.push_back({{"path", file.name},
                    {"size", file.bytes.size()},
                    {"sha256", engine::ContentHash::Sha256Hex(wrongSum ? file.bytes + "x" : file.bytes)},
                    {"mtime", 1'800'000'000}});
  return nlohmann::json{{"format", "numbrush-works"}, {"version", version}, {"files", list}}.dump();
}

TEST_F(WorksBackupTest, HostileArchivesAreRefusedAndChangeNothing) {
  // An unfinished work that the finished 9-shape progress in the archives would beat. If a refused
  // import still wrote something, the snapshots would show it.
  Put(Data("42.svg.tpx"), Progress(2, false));
  Put(Cache("42.svg.png"), "here");
  const std::string good = Progress(9, true);
  const Entry progress{"progress/42.svg.tpx", good};
  // A work this machine lacks. Several cases list it ahead of the bad entry, so an import that
  // wrote entries while still checking would leave it behind.
  const Entry newWork{"progress/5.svg.tpx", good};

  struct Hostile {
    const char* name;
    std::function<void(const std::string&)> make;
    // None means that Load's error is not compared; the refusal is then judged by Import alone.
    WorksArchive::Error error;
    const char* says;
  };
  const Hostile cases[] = {
      {"newer_version",
       [&](const std::string& p) { WriteZip(p, {{"manifest.json", Manifest(7, {progress})}, progress}); },
       WorksArchive::Error::NewerFormat, "backup format version 7"},
      {"checksum_differs",
       [&](const std::string& p) { WriteZip(p, {{"manifest.json", Manifest(1, {newWork, progress}, true)}, newWork, progress}); },
       WorksArchive::Error::Damaged, "checksum"},
      {"entry_not_listed",
       [&](const std::string& p) { WriteZip(p, {{"manifest.json", Manifest(1, {newWork})}, newWork, progress}); },
       WorksArchive::Error::Damaged, "not in the manifest"},
      {"listed_entry_missing",
       [&](const std::string& p) { WriteZip(p, {{"manifest.json", Manifest(1, {newWork, progress})}, newWork}); },
       WorksArchive::Error::Damaged, "missing"},
      {"dot_dot",
       [&](const std::string& p) {
         // Files under progress/ go to the data folder. Followed literally from a/data, the rest
         // of this name, ../../escape.tpx, would end beside the machine folders, where the loop
         // looks for it.
         Entry evil{"progress/../../escape.tpx", good};
         WriteZip(p, {{"manifest.json", Manifest(1, {evil})}, evil});
       },
       WorksArchive::Error::UnsafeEntry, "escape.tpx"},
      {"absolute_path",
       [&](const std::string& p) {
         // The manifest does not list this entry, yet the expected error is UnsafeEntry and not
         // Damaged: the judgement on the name comes before the comparison with the list.
         Entry evil{"/tmp/escape.tpx", good};
         WriteZip(p, {{"manifest.json", Manifest(1, {newWork})}, newWork, evil});
       },
       WorksArchive::Error::UnsafeEntry, "/tmp/escape.tpx"},
      {"link",
       [&](const std::string& p) {
         // Listed with the right size and checksum, so that the link attribute is the one thing
         // wrong with it.
         Entry link{"progress/6.svg.tpx", "/etc/passwd", true};
         WriteZip(p, {{"manifest.json", Manifest(1, {link})}, link});
       },
       WorksArchive::Error::UnsafeEntry, "is a link"},
      {"progress_that_does_not_read",
       [&](const std::string& p) {
         // Size and checksum match, so this entry is refused for its content: the bytes do not
         // decode as progress.
         Entry junk{"progress/8.svg.tpx", "not a progress file"};
         WriteZip(p, {{"manifest.json", Manifest(1, {newWork, junk})}, newWork, junk});
       },
       WorksArchive::Error::None, "does not read"},
      {"not_a_zip", [&](const std::string& p) { Put(p, "PK\x03\x04 but nothing more"); },
       WorksArchive::Error::NotArchive, "not a readable backup"},
      {"truncated",
       [&](const std::string& p) {
         // A zip's directory stands at its end, so a file cut to two thirds has lost it although
         // its first entries are intact.
         WriteZip(p, {{"manifest.json", Manifest(1, {newWork, progress})}, newWork, progress});
         std::string bytes = Get(p);
         Put(p, bytes.substr(0, bytes.size() * 2 / 3));
       },
       WorksArchive::Error::NotArchive, "not a readable backup"},
      {"ten_gigabytes",
       [&](const std::string& p) {
         WriteZip(p, {{"manifest.json", Manifest(1, {newWork})}, newWork});
         // The ll is needed: 10 << 30 is 10,737,418,240 and does not fit an int. The size must be
         // judged before the contents, since the expected error is TooLarge and not NotArchive.
         ASSERT_EQ(::truncate(p.c_str(), 10ll << 30), 0);  // sparse: costs no disk
       },
       WorksArchive::Error::TooLarge, "more than a backup may be"},
  };
  // Taken once for the whole loop: a change left by one case would also fail the cases after it.
  const auto data = Snapshot(folder.File("a/data"));
  const auto cache = Snapshot(folder.File("a/cache"));
  const std::string daily = PlayerPrefs::GetString(MPConstants::DailySaves);
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder.File(std::string(c.name) + ".zip");
    c.make(path);
    if (c.error != WorksArchive::Error::None) {
      EXPECT_EQ(WorksArchive::Load(path).error, c.error);
    }
    // Starts after Load, so the lines counted below come from Import.
    engine::LogCapture log;
    WorksBackup::ImportResult result = WorksBackup::Import(path);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "one line";
    EXPECT_EQ(Snapshot(folder.File("a/data")), data);
    EXPECT_EQ(Snapshot(folder.File("a/cache")), cache);
    EXPECT_EQ(PlayerPrefs::GetString(MPConstants::DailySaves), daily);
    EXPECT_FALSE(fs::exists(folder.File("escape.tpx")));
    EXPECT_FALSE(fs::exists("/tmp/escape.tpx"));
    // Removed at once, so that the huge sparse file does not stay for the remaining run.
    fs::remove(path);
  }
}

TEST_F(WorksBackupTest, ExportThatCannotBeWrittenLeavesNoFile) {
  Put(Data("42.svg.tpx"), Progress(2, false));
  // A folder that cannot be made (a file stands in its place), as root too.
  Put(folder.File("taken"), "a file");
  engine::LogCapture log;
  WorksBackup::ExportResult blocked = WorksBackup::Export(folder.File("taken/works.zip"));
  EXPECT_FALSE(blocked.ok);
  EXPECT_NE(blocked.message.find("full or read-only"), std::string::npos) << blocked.message;
  size_t backupLines = 0;
  // Adds 1 for each line that carries the tag: one failed export, one line in the log.
  for (const auto& line : log.Lines()) backupLines += line.text.find("[Backup]") != std::string::npos;
  EXPECT_EQ(backupLines, 1u);
  if (::geteuid() == 0) return;  // root writes into read-only folders
  std::string shut = folder.File("shut");
  fs::create_directories(shut);
  // Readable and searchable but not writable, so the export can look into the folder but create
  // nothing.
  fs::permissions(shut, fs::perms::owner_read | fs::perms::owner_exec);
  WorksBackup::ExportResult result = WorksBackup::Export(shut + "/works.zip");
  // Given back before the checks, so the folder can be cleared away whatever they find.
  fs::permissions(shut, fs::perms::owner_all);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.message.find("full or read-only"), std::string::npos) << result.message;
  // No half-written or temporary file may remain either.
  EXPECT_TRUE(fs::is_empty(shut));
}

// The log keeps English; the player's toast counts in their language's plural forms.
TEST_F(WorksBackupTest, ToastsAreInThePlayersLanguageAndTheLogStaysEnglish) {
  engine::Translations::SetLocation(std::string(NUMBRUSH_BINARY_DIR) + "/share/locale");
  if (!fs::exists(std::string(NUMBRUSH_BINARY_DIR) + "/share/locale/fr/LC_MESSAGES/numbrush.mo"))
    GTEST_SKIP() << "the catalogues are not built (target numbrush_translations)";
  // Two works, because 2 is a telling number: English and French use their plural, Arabic its
  // dual, which names the pair without a digit.
  Put(Data("42.svg.tpx"), Progress(5, false));
  Put(Data("7.svg.tpx"), Progress(12, true));
  struct Case {
    const char* locale;
    std::string backedUp;  // the export toast before the path
    std::string refused;   // the start of the refusal of a missing backup
  };
  for (const Case& c : {Case{"en-US", "2 pictures backed up to ", "Nothing restored: "},
                        Case{"fr-FR", "2 images sauvegardées dans ", "Rien n'a été restauré : "},
                        Case{"ar", "نُسخت صورتان احتياطيًا إلى ", "لم تتم استعادة أي شيء: "}}) {
    SCOPED_TRACE(c.locale);
    // Changes the language of shown, while message must be the same English text in all three
    // rounds.
    engine::Culture::SetCommandLineLocale(c.locale);
    WorksBackup::ExportResult exported = WorksBackup::Export(Archive());
    ASSERT_TRUE(exported.ok) << exported.message;
    EXPECT_EQ(exported.message, "2 pictures backed up to " + Archive());
    EXPECT_EQ(exported.shown, c.backedUp + Archive());
    WorksBackup::ImportResult missing = WorksBackup::Import(folder.File("none.zip"));
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.message.starts_with("Nothing restored: ")) << missing.message;
    EXPECT_TRUE(missing.shown.starts_with(c.refused)) << missing.shown;
  }
  // Locale and catalogue location are global, so they are put back for the tests that follow.
  engine::Culture::SetCommandLineLocale("");
  engine::Translations::SetLocation("");
}
// The game's binary: --export-works / --import-works, and the script commands.
class WorksCommandLine : public WorksBackupTest {
 protected:
  // Runs the binary through the shell, puts its output and errors together in out and returns the
  // exit code. The arguments are not quoted, so paths must be free of spaces and shell characters.
  // Each run overwrites out.txt.
  int Run(const std::string& arguments, std::string& out) {
    std::string command = std::string(NUMBRUSH_BINARY_DIR) + "/bin/numbrush " + arguments + " > " +
                          folder.File("out.txt") + " 2>&1";
    int status = std::system(command.c_str());
    out = Get(folder.File("out.txt"));
    return WEXITSTATUS(status);
  }
};

TEST_F(WorksCommandLine, OptionsAndScriptCommandsCarryTheWorks) {
  std::string out;
  fs::create_directories(folder.File("one"));
  // Lies directly in the folder given as --data-dir, with no data folder below it as on the
  // fixture's machines.
  Put(folder.File("one/42.svg.tpx"), Progress(4, false));
  ASSERT_EQ(Run("--data-dir " + folder.File("one") + " --export-works " + Archive(), out), 0) << out;
  EXPECT_NE(out.find("1 picture backed up to " + Archive()), std::string::npos) << out;

  // Folder two does not exist yet; the import has to create it.
  ASSERT_EQ(Run("--data-dir " + folder.File("two") + " --import-works " + Archive(), out), 0) << out;
  EXPECT_NE(out.find("1 picture restored, 0 kept as they were"), std::string::npos) << out;
  EXPECT_EQ(Get(folder.File("two/42.svg.tpx")), Progress(4, false));

  // A newer format: refused, exit 1, one line naming the version.
  std::string newer = folder.File("newer.zip");
  Entry progress{"progress/5.svg.tpx", Progress(1, false)};
  // The entry itself is listed correctly and would be restored, so the version number is the sole
  // reason to refuse.
  WriteZip(newer, {{"manifest.json", Manifest(3, {progress})}, progress});
  EXPECT_EQ(Run("--data-dir " + folder.File("two") + " --import-works " + newer, out), 1);
  EXPECT_NE(out.find("backup format version 3"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(folder.File("two/5.svg.tpx")));

  // The script commands, in a headless run of the game.
  std::ofstream(folder.File("script.txt")) << "export-works " << folder.File("again.zip") << "\nimport-works "
                                           << Archive() << "\n";
  // The stream that wrote the script was a temporary and closed at the end of its statement, so
  // the file is complete here. The archive holds the same picture that two already has, hence 0
  // restored and the singular "it was".
  ASSERT_EQ(Run("--headless --script " + folder.File("script.txt") + " --data-dir " + folder.File("two"), out), 0) << out;
  EXPECT_NE(out.find("0 pictures restored, 1 kept as it was"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(folder.File("again.zip")));
}

}  // namespace
