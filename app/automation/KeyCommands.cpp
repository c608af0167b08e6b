/*
 * Sends key presses to the input system from a script and reports where the keyboard focus is.
 * SendKey turns the names into a key and modifiers, then sends down and up in separate frames.
 * FocusJson reads the focus navigator of the UI system and names each object by its path in the
 * scene.
 */
#include "app/automation/KeyCommands.h"

#include <nlohmann/json.hpp>

#include "engine/automation/script_commands.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/input/key_names.h"
#include "engine/ui/ui_system.h"

namespace {

// Walks up the parents and puts each name in front: Ok under Panel under Canvas gives
// "Canvas/Panel/Ok". Siblings of the same name share one path.
std::string PathOf(const engine::GameObject* object) {
  std::string path = object->Name();
  for (const engine::GameObject* o = object->Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
  return path;
}

// The key goes into the input system as the window's SDL events do, so the frame sees a
// press, then a release, exactly as from a keyboard.
engine::Task SendKey(engine::ScriptCall call) {
  if (!call.ArgCount(1, 2)) co_return;
  std::optional<engine::Key> key = engine::KeyNames::KeyOf(call.args[0]);
  if (!key) {
    call.Fail("unknown key '" + call.args[0] + "'");
    co_return;
  }
  // Without a second argument the value is 0, for no modifiers; an empty optional means that the
  // text was not understood.
  std::optional<int> modifiers = call.args.size() > 1 ? engine::KeyNames::ModifiersOf(call.args[1]) : 0;
  if (!modifiers) {
    call.Fail("unknown modifiers '" + call.args[1] + "' (shift, ctrl, alt joined by '+')");
    co_return;
  }
  engine::InputSystem* input = engine::InputSystem::Instance();
  if (!input) {
    call.Fail("no input system runs");
    co_return;
  }
  input->KeyEvent(*key, true, *modifiers);
  co_await engine::NextFrame();
  input->KeyEvent(*key, false, *modifiers);
  co_await engine::NextFrame();
  co_await engine::NextFrame();  // a press made by Enter or Space is released in this frame
  engine::Log::Info("[Keys] " + engine::KeyNames::NameOf(*key) + (call.args.size() > 1 ? " " + call.args[1] : ""));
}

}  // namespace

bool KeyCommands::IsFocused(const engine::GameObject& object) {
  engine::ui::UISystem* ui = engine::ui::UISystem::Find();
  // Compares addresses, so a child of the focused element does not count; without a UI system the
  // answer is false.
  return ui && ui->Focus().Focused() == &object;
}

nlohmann::json KeyCommands::FocusJson() {
  nlohmann::json focus = {{"focused", nullptr}, {"ring", false}, {"order", nlohmann::json::array()}};
  engine::ui::UISystem* ui = engine::ui::UISystem::Find();
  // The defaults above then stand: focused null, ring false and an empty order.
  if (!ui) return focus;
  if (engine::GameObject* focused = ui->Focus().Focused()) focus["focused"] = PathOf(focused);
  focus["ring"] = ui->Focus().RingShown();
  for (const engine::ui::FocusNavigator::Stop& stop : ui->Focus().Stops()) focus["order"].push_back(PathOf(stop.object));
  return focus;
}

void KeyCommands::Register() { engine::ScriptCommands::Register("key", "key NAME [MODIFIERS]", SendKey); }
