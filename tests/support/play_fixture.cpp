/*
 * Resets palette state that is static and so outlives a test, then registers the built-in, input,
 * coloring and play commands for script lines.
 */
#include "tests/support/play_fixture.h"

#include "app/Automation/PlayCommands.h"
#include "app/UI/PaletteScroll.h"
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
