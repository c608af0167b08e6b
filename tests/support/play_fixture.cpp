#include "tests/support/play_fixture.h"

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
