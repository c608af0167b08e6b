// Layout goldens: where every button, text, toggle and cell of the interface stands (the
// screen dump's rectangles), compared with a stored JSON file. Rectangles come from the
// layout alone, not from glyphs, so the goldens hold on any machine whatever its fonts
// and renderer; a few pixels of rounding are allowed. NUMBRUSH_UPDATE_GOLDEN=1 rewrites.
//
// Besides the stored file, every layout is checked for what any screen must keep: no
// element outside the screen, and no two buttons of the same screen (or of the dialog on
// top) overlapping.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/ScreenCommands.h"

namespace layout_golden {

constexpr int kTolerancePixels = 3;

// path -> "type x y w h", from the dump; duplicates (recycled rows) get a running index.
inline std::map<std::string, nlohmann::json> Elements(const nlohmann::json& dump) {
  std::map<std::string, nlohmann::json> out;
  for (const nlohmann::json& e : dump["elements"]) {
    std::string key = e["path"].get<std::string>();
    for (int i = 2; out.contains(key); ++i) key = e["path"].get<std::string>() + "#" + std::to_string(i);
    out[key] = {{"type", e["type"]}, {"screen", e["screen"]}, {"rect", e["rect"]}};
  }
  return out;
}

inline bool Overlap(const nlohmann::json& a, const nlohmann::json& b) {
  int ax = a["x"], ay = a["y"], aw = a["w"], ah = a["h"], bx = b["x"], by = b["y"], bw = b["w"], bh = b["h"];
  int slack = kTolerancePixels;  // touching edges are not an overlap
  return ax + aw - slack > bx && bx + bw - slack > ax && ay + ah - slack > by && by + bh - slack > ay;
}

// What every layout keeps, whatever the file says.
inline ::testing::AssertionResult SoundLayout(const nlohmann::json& dump) {
  int width = dump["width"], height = dump["height"];
  std::vector<std::pair<std::string, nlohmann::json>> buttons;
  for (const nlohmann::json& e : dump["elements"]) {
    const nlohmann::json& r = e["rect"];
    int x = r["x"], y = r["y"], w = r["w"], h = r["h"];
    if (x < -kTolerancePixels || y < -kTolerancePixels || x + w > width + kTolerancePixels ||
        y + h > height + kTolerancePixels)
      return ::testing::AssertionFailure() << e["path"] << " " << r << " leaves the screen";
    if (e["type"] == "button" && w > 0 && h > 0) buttons.emplace_back(e["path"].get<std::string>(), e);
  }
  for (size_t i = 0; i < buttons.size(); ++i)
    for (size_t j = i + 1; j < buttons.size(); ++j) {
      const nlohmann::json& a = buttons[i].second;
      const nlohmann::json& b = buttons[j].second;
      // A button inside another (a dialog's row over its dimmed backdrop) is layered, not crowded.
      if (a["screen"] != b["screen"]) continue;
      const std::string& pa = buttons[i].first;
      const std::string& pb = buttons[j].first;
      if (pa.rfind(pb, 0) == 0 || pb.rfind(pa, 0) == 0) continue;
      if (Overlap(a["rect"], b["rect"]))
        return ::testing::AssertionFailure() << pa << " " << a["rect"] << " and " << pb << " " << b["rect"] << " overlap";
    }
  return ::testing::AssertionSuccess();
}

// Compares the dump with tests/<folder>/layout/<name>.json.
inline ::testing::AssertionResult MatchesLayout(const nlohmann::json& dump, const std::string& folder,
                                                const std::string& name) {
  namespace fs = std::filesystem;
  if (::testing::AssertionResult sound = SoundLayout(dump); !sound) return sound;
  nlohmann::json actual = {{"width", dump["width"]}, {"height", dump["height"]}, {"elements", Elements(dump)}};
  fs::path golden = fs::path(NUMBRUSH_SOURCE_DIR) / "tests" / folder / "layout" / (name + ".json");
  const char* update = std::getenv("NUMBRUSH_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    std::ofstream(golden) << actual.dump(1) << "\n";
  }
  std::ifstream in(golden);
  if (!in) return ::testing::AssertionFailure() << "no layout golden " << golden << " (NUMBRUSH_UPDATE_GOLDEN=1 writes it)";
  nlohmann::json expected = nlohmann::json::parse(in, nullptr, false);
  if (expected.is_discarded()) return ::testing::AssertionFailure() << golden << " is not JSON";
  std::ostringstream problems;
  const nlohmann::json& want = expected["elements"];
  const nlohmann::json& got = actual["elements"];
  for (auto it = want.begin(); it != want.end(); ++it) {
    if (!got.contains(it.key())) {
      problems << "\n  missing " << it.key();
      continue;
    }
    const nlohmann::json& a = got[it.key()]["rect"];
    const nlohmann::json& e = it.value()["rect"];
    for (const char* k : {"x", "y", "w", "h"})
      if (std::abs(a[k].get<int>() - e[k].get<int>()) > kTolerancePixels) {
        problems << "\n  " << it.key() << " " << e.dump() << " -> " << a.dump();
        break;
      }
  }
  for (auto it = got.begin(); it != got.end(); ++it)
    if (!want.contains(it.key())) problems << "\n  new " << it.key();
  if (!problems.str().empty()) return ::testing::AssertionFailure() << name << " moved:" << problems.str();
  return ::testing::AssertionSuccess();
}

}  // namespace layout_golden
