/*
 * Plays the open artwork from a script. The commands check their arguments first, then get the
 * active SVGManager from RequireManager and act on it. Select and Paint go through the coloring
 * screen or a swatch where there is one and otherwise change the manager directly. hint, undo and
 * redo share CallManager, which takes the manager's method as a pointer.
 */
#include "app/automation/PlayCommands.h"

#include <string>

#include "app/coloring/views/FreeColor.h"
#include "app/coloring/SVGManager.h"
#include "app/artwork/SVGUtils.h"
#include "app/coloring/views/ColoringScreen.h"
#include "engine/automation/script_commands.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace {

// A null result means that the call has already been failed with a message, so the callers just
// return.
SVGManager* RequireManager(const engine::ScriptCall& call) {
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (!manager || !manager->IsActiveAndEnabled()) call.Fail("no artwork is open (use open PATH first)");
  return manager && manager->IsActiveAndEnabled() ? manager : nullptr;
}

engine::Task Select(engine::ScriptCall call) {
  long long shown = 0;
  // The count is checked first, so Int reads only an argument that exists.
  if (!call.ArgCount(1, 1) || !call.Int(0, shown)) co_return;
  SVGManager* manager = RequireManager(call);
  if (!manager) co_return;
  long long count = static_cast<long long>(manager->colorsList.size());
  // Scripts count from 1 and the list from 0: with 12 colours, 1 to 12 pass and 12 becomes index
  // 11. An empty palette refuses every number.
  if (shown < 1 || shown > count) {
    call.Fail("no colour number " + std::to_string(shown) + " (the palette has " + std::to_string(count) + ")");
    co_return;
  }
  if (ColoringScreen* screen = manager->coloring.Get()) screen->ChooseColor(static_cast<int>(shown - 1));
  else manager->UpdateCurrentColor(static_cast<int>(shown - 1));
  co_await engine::NextFrame();
}

// hint, undo and redo: no arguments, one call on the open artwork's manager.
engine::Task CallManager(engine::ScriptCall call, void (SVGManager::*action)()) {
  if (!call.ArgCount(0, 0)) co_return;
  SVGManager* manager = RequireManager(call);
  if (!manager) co_return;
  (manager->*action)();
  co_await engine::NextFrame();
}

// Gives the first visible swatch of the colour; once one is found, the remaining visits return at
// once. Colours are compared in their RGB hex form and not channel by channel.
FreeColor* FindSwatch(engine::Color color) {
  FreeColor* found = nullptr;
  engine::Engine::Instance().Scenes().ForEachObject([&](engine::GameObject& object) {
    if (found || !object.ActiveInHierarchy()) return;
    if (auto* swatch = object.GetComponent<FreeColor>(); swatch && swatch->myColor.ToHexRGB() == color.ToHexRGB())
      found = swatch;
  });
  return found;
}

engine::Task Paint(engine::ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  std::string hex = call.args[0];
  if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
  // Six characters must remain after the optional #, so "#FF8800" and "FF8800" mean the same,
  // while the short form "F80" is refused.
  std::optional<engine::Color> color = hex.size() == 6 ? SVGUtils::HexToColor(hex) : std::nullopt;
  if (!color) {
    call.Fail("'" + call.args[0] + "' is not a colour (RRGGBB)");
    co_return;
  }
  SVGManager* manager = RequireManager(call);
  if (!manager) co_return;
  if (FreeColor* swatch = FindSwatch(*color)) {
    swatch->OnClick();
  } else {
    manager->freestyleColor = *color;  // no strip on screen: the colour is picked directly
  }
  co_await engine::NextFrame();
}

}  // namespace

void PlayCommands::Register() {
  engine::ScriptCommands::Register("select", "select N", Select);
  engine::ScriptCommands::Register("hint", "hint", [](engine::ScriptCall c) {
    return CallManager(std::move(c), &SVGManager::UseHint);
  });
  engine::ScriptCommands::Register("undo", "undo", [](engine::ScriptCall c) {
    return CallManager(std::move(c), &SVGManager::Undo);
  });
  engine::ScriptCommands::Register("redo", "redo", [](engine::ScriptCall c) {
    return CallManager(std::move(c), &SVGManager::Redo);
  });
  engine::ScriptCommands::Register("paint", "paint HEX", Paint);
}
