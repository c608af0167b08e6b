// Shared set-up of the interface tests: an engine on a manual clock with a 1080 x 1920
// screen, builders for canvases and elements, and pointer helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/testing/engine_harness.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace ui_test {

class UITest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // A screen-space canvas at the root of the scene.
  engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0);
  // An element at a position (canvas units from the bottom-left of the parent) and size.
  engine::GameObject* MakeElement(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                                  engine::Vector2 size, bool withImage = true);
  void Down(engine::Vector2 p, int id = 0);
  void Move(engine::Vector2 p, int id = 0);
  void Up(engine::Vector2 p, int id = 0);
  void Tap(engine::Vector2 p, int id = 0);
  engine::ui::EventSystem& Events() { return engine::ui::UISystem::Get().Events(); }

  std::unique_ptr<engine::EngineHarness> harness;
};

}  // namespace ui_test
