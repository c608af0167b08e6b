/*
 * Registers a script command that plays a press as a coroutine across frames: find the target by
 * name, press it, wait a frame, release it and wait once more. Bad arguments or a missing target
 * end the command before any event is sent.
 */
#include "engine/ui/ui_script_commands.h"

#include "engine/automation/script_commands.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {
namespace {

// The last active object with that name that takes clicks (the top-most when several).
GameObject* FindPressable(const std::string& name) {
  GameObject* found = nullptr;
  Engine::Instance().Scenes().ForEachObject([&](GameObject& o) {
    if (o.Name() == name && o.ActiveInHierarchy() && !o.IsDestroyPending() &&
        EventSystem::FindHandler<IPointerClickHandler>(&o))
      found = &o;
  });
  return found;
}

Task Press(ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  std::string name = call.args[0];
  GameObject* target = FindPressable(name);
  if (!target) {
    call.Fail("no active element named '" + name + "' takes presses");
    co_return;
  }
  // The object may be destroyed while the command waits, so the plain pointer is not used after
  // the wait; the release is skipped when the reference has gone null.
  Ref<GameObject> ref = target->GetRef();
  EventSystem& events = UISystem::Get().Events();
  events.PressDown(target);
  co_await NextFrame();
  if (GameObject* still = ref.Get()) events.PressRelease(still);
  Log::Info("[UI] Pressed " + name);
  co_await NextFrame();
}

}  // namespace

void RegisterUIScriptCommands() { ScriptCommands::Register("press", "press NAME", Press); }

}  // namespace engine::ui
