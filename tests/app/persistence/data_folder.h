/*
 * Points the application's data and config paths into a temporary folder and opens the preference
 * store there before the test body. Afterwards it closes the store and clears the settings.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/settings.h"
#include "engine/storage/player_prefs.h"
#include "tests/support/temp_folder.h"

// Each test gets a fresh data folder and preference store.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Paths come first, because the store opens at the ConfigPath configured here.
    engine::Application::Configure({folder.File("data"), folder.File("config"), {}});
    engine::PlayerPrefs::Open(engine::Application::ConfigPath());
  }
  void TearDown() override {
    engine::PlayerPrefs::Close();
    engine::Settings::Clear();
  }
  std::string DataFile(const std::string& name) const { return engine::Application::DataPath() + "/" + name; }
  TempFolder folder;
};
