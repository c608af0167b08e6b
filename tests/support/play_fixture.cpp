/*
 * Resets the static state a play test depends on and registers the script commands, then plays a
 * whole artwork by finding those commands by name and awaiting them one at a time.
 */
#include "tests/support/play_fixture.h"

#include <cstdio>
#include <map>

#include "app/automation/PlayCommands.h"
#include "app/coloring/views/PaletteScroll.h"
#include "engine/automation/script_commands.h"
#include "engine/input/input_script_commands.h"

void PlayTest::PaletteReset() {
  ColoringScreen::Ypos = 0;
  PaletteScroll::IsDragging = false;
  engine::Input::SetPointerOverUIProvider(nullptr);
  engine::ScriptCommands::RegisterBuiltins();
  engine::RegisterInputScriptCommands();
  ColoringCommands::Register();
  PlayCommands::Register();
}

engine::Task PlayTest::PlayLabelsAtFullView(engine::ScriptCall call, int* labelCount) {
  SVGManager* manager = SVGManager::InstanceOrNull();
  ColoringCamera* controller = manager ? manager->cam.Get() : nullptr;
  engine::Camera* camera = controller ? controller->cam.Get() : nullptr;
  if (!camera) {
    call.Fail("no artwork open");
    co_return;
  }
  // All points are worked out before the first tap, from the view as it stands on entry. The map
  // also makes the colours play in ascending order.
  std::map<int, std::vector<engine::Vector2>> byColour;
  if (labelCount) *labelCount = 0;
  for (const SVGNumber& n : manager->numbers) {
    if (n.baseColorID < 0) continue;
    engine::Vector3 at = camera->WorldToScreenPoint({n.coords.x, n.coords.y, 0});
    // Screen points count y from the bottom, taps from the top: on a 1920 high screen, 1900
    // becomes 20.
    byColour[n.baseColorID].push_back({at.x, static_cast<float>(engine::Screen::Height()) - at.y});
    if (labelCount) ++*labelCount;
  }
  // Both commands must be registered before this runs, since the handlers are called directly.
  const engine::ScriptCommands::Handler* select = engine::ScriptCommands::Find("select");
  const engine::ScriptCommands::Handler* tap = engine::ScriptCommands::Find("tap");
  for (const auto& [colour, points] : byColour) {
    engine::ScriptCall choose = call;
    // The command counts colours from 1, so baseColorID 0 is selected as "1".
    choose.args = {std::to_string(colour + 1)};
    co_await (*select)(choose);
    for (const engine::Vector2& p : points) {
      engine::ScriptCall press = call;
      char x[32], y[32];
      std::snprintf(x, sizeof x, "%.3f", p.x);
      std::snprintf(y, sizeof y, "%.3f", p.y);
      press.args = {x, y};
      co_await (*tap)(press);
    }
  }
}
