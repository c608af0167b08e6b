// numbrush: one executable, two modes: the game window, or headless with a script.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/heap_memory.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/device/culture.h"
#include "shell/command_line.h"
#include "shell/run_modes.h"

int main(int argc, char** argv) {
  engine::HeapMemory::KeepLargeBlocksApart();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = shell::CommandLine::Parse(args, error);
  if (!options) {
    std::fprintf(stderr, "numbrush: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(shell::CommandLine::HelpText().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("numbrush %s\n", engine::Application::Version().c_str());
    return 0;
  }

  engine::Application::Configure({options->dataDir, options->configDir, {}});
  // A data folder that cannot be used: the game still opens, on a folder of this run.
  std::string folderProblem = engine::Application::FolderProblem();
  if (!folderProblem.empty()) {
    char pattern[] = "/tmp/numbrush-run-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    std::string fallback = made ? made : "/tmp";
    engine::Application::Configure({fallback, fallback + "/config", {}});
    folderProblem = "[Shell] The data folder cannot be used (" + folderProblem + "); this run keeps its saves in " +
                    fallback + " only";
  }
  // The log is state, not data; an older data folder's log moves along once.
  std::string logPath = engine::Application::StatePath() + "/numbrush.log";
  std::string oldLog = engine::Application::DataPath() + "/numbrush.log";
  std::error_code moveError;
  if (oldLog != logPath && std::filesystem::exists(oldLog, moveError) && !std::filesystem::exists(logPath, moveError))
    std::filesystem::rename(oldLog, logPath, moveError);
  engine::Log::OpenFile(logPath);
  if (!folderProblem.empty()) engine::Log::Error(folderProblem);
  if (!options->settingsPath.empty() && !engine::Settings::LoadFile(options->settingsPath)) return 2;
  // The command line wins over the environment, which wins over the settings file.
  if (!options->catalogueHost.empty())
    ::setenv(engine::Settings::EnvironmentName("catalogue.host").c_str(), options->catalogueHost.c_str(), 1);

  // What the device detection reads.
  int defaultWidth = options->headless ? 1080 : 540, defaultHeight = options->headless ? 1920 : 960;
  engine::Settings::Set("screen.width", std::to_string(options->screenWidth ? options->screenWidth : defaultWidth));
  engine::Settings::Set("screen.height", std::to_string(options->screenHeight ? options->screenHeight : defaultHeight));
  if (!options->device.empty()) engine::Settings::Set("device.kind", options->device);
  if (!options->model.empty()) engine::Settings::Set("device.model", options->model);
  if (!options->locale.empty()) engine::Culture::SetCommandLineLocale(options->locale);
  if (options->randomStart) engine::Random::SetSeed(*options->randomStart);

  if (!options->exportWorks.empty() || !options->importWorks.empty()) {
    int transferred = shell::RunWorksTransfer(*options);
    engine::Log::CloseFile();
    return transferred;
  }
  int code = options->headless ? shell::RunHeadless(*options) : shell::RunWindow(*options);
  engine::Log::CloseFile();
  return code;
}
