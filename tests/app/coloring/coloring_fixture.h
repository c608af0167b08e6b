// The coloring tests' artworks and the tables read back through dump-tables' JSON.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/ColoringCommands.h"
#include "tests/support/play_fixture.h"

class ColoringTest : public ArtworkTest {
 protected:
  static std::string Fixture(const std::string& name) {
    return std::string(NUMBRUSH_SOURCE_DIR) + "/tests/app/coloring/fixtures/" + name;
  }
  static nlohmann::json Tables() { return nlohmann::json::parse(ColoringCommands::TablesJson()); }
};
