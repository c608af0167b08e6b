// Internal: the shader programs of the renderer, compiled once per context.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/material.h"

namespace engine::render::detail {

struct ShaderProgram {
  uint32_t program = 0;
  int mvp = -1;        // mat4 uMVP
  int color = -1;      // vec4 uColor (material _Color x renderer tint)
  int color2 = -1;     // vec4 uColor2 (checkered dark squares)
  int cellSize = -1;   // float uCellSize
  int mainTex = -1;    // sampler2D uMainTex
};

class Shaders {
 public:
  // Prepares for the current context; programs are compiled on first use (a
  // process that draws only solid meshes never pays for the others).
  bool Create(bool gles);
  void Destroy();
  // The program, compiled now if needed; program 0 when it does not compile (logged once).
  const ShaderProgram& For(ShaderKind kind);
  const ShaderProgram& Overlay();
  // A 1 x 1 white texture for materials without "_MainTex".
  uint32_t WhiteTexture() const { return white; }

 private:
  const ShaderProgram& Ensure(ShaderProgram& program, const char* vertex, const char* fragment);

  std::string header;
  ShaderProgram solid, textured, checkered, overlay;
  bool tried[4] = {false, false, false, false};
  uint32_t white = 0;
};

// The shaders of the current render system (null without one).
Shaders* CurrentShaders();
void SetCurrentShaders(Shaders* shaders);

}  // namespace engine::render::detail
