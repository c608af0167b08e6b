// Shared set-up of the render tests: an engine on a manual clock, a headless
// renderer, small helpers that build meshes and compare pictures with the golden
// pictures in tests/engine/render/golden/.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/core/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/testing/engine_harness.h"

namespace render_test {

class RenderTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // A camera object at the origin looking along +z into a size x size target.
  engine::Camera* MakeCamera(int size, float orthographicSize, int antiAliasing = 4);
  // A camera object that draws straight to the screen over a background colour.
  engine::Camera* MakeScreenCamera(engine::Color background);
  // Draws the camera and reads its target back as RGBA32.
  std::shared_ptr<engine::Texture2D> RenderAndRead(engine::Camera& camera);
  // A mesh object with one material.
  engine::MeshRenderer* MakeShape(const std::string& name, std::shared_ptr<engine::Mesh> mesh,
                                  std::shared_ptr<engine::Material> material, engine::Vector3 position = {},
                                  engine::GameObject* parent = nullptr);

  std::unique_ptr<engine::EngineHarness> harness;
  std::unique_ptr<engine::RenderSystem> render;
};

// What the screen shows after the last frame, as RGB24 bytes.
std::vector<uint8_t> ScreenPixels(engine::RenderSystem& render);

// A regular polygon (triangle fan) of radius r around the origin, one colour.
std::shared_ptr<engine::Mesh> Polygon(int sides, float r, engine::Color color, float rotationDegrees = 0);
// An axis-aligned rectangle with uvs 0..1 and corner colours (bl, br, tr, tl).
std::shared_ptr<engine::Mesh> Quad(float x, float y, float w, float h, engine::Color bl = engine::Color::White(),
                                   engine::Color br = engine::Color::White(), engine::Color tr = engine::Color::White(),
                                   engine::Color tl = engine::Color::White());

// Compares with golden/<name>.png: a pixel differs when a channel is off by more
// than 12 (of 255); the picture matches when at most 0.3 % of pixels differ. The
// actual picture is written to <build>/render_test_output/<name>.png; with
// NUMBRUSH_UPDATE_GOLDEN=1 the golden picture is (re)written instead.
::testing::AssertionResult MatchesGolden(const engine::Texture2D& actual, const std::string& name);

// Channel-wise colour of a pixel as bytes, for exact probes.
struct Rgba {
  int r, g, b, a;
};
Rgba PixelAt(const engine::Texture2D& texture, int x, int y);

}  // namespace render_test
