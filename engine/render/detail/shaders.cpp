/*
 * Builds the renderer's GL programs on demand and hands them out by material kind or for the
 * overlay. For and Overlay choose a vertex and fragment source and pass them to Ensure, which runs
 * Link the first time and afterwards returns the stored program, working or not. Create has to
 * come first, with a GL context current, because it sets the version header that Compile puts
 * before each source. Destroy deletes the programs and clears the tried flags.
 */
#include "engine/render/detail/shaders.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/detail/gl.h"

namespace engine::render::detail {
namespace {

// Not owned: nothing here deletes it, so it has to be replaced or cleared before the Shaders
// object it points at goes away.
Shaders* currentShaders = nullptr;

// The sources carry no #version line, since it must come first in the text and differs between GL
// and GLES. Colour is at location 1 and uv at 2, the reverse of the overlay shader, so a vertex
// array set up for one does not suit the other.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uMVP;
out vec4 vColor;
out vec2 vUV;
void main() {
  gl_Position = uMVP * vec4(aPosition, 1.0);
  vColor = aColor;
  vUV = aUV;
}
)";

// The overlay batch sends pixel positions, uvs and float colours.
const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMVP;
out vec4 vColor;
out vec2 vUV;
void main() {
  gl_Position = uMVP * vec4(aPosition, 0.0, 1.0);
  vColor = aColor;
  vUV = aUV;
}
)";

// There is no sampler here, so a program built from this leaves mainTex at -1.
const char* kSolidFragment = R"(
in vec4 vColor;
in vec2 vUV;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = vColor * uColor; }
)";

// The three factors multiply, so a white texture leaves just vertex colour times uColor, the same
// result as the solid shader.
const char* kTexturedFragment = R"(
in vec4 vColor;
in vec2 vUV;
uniform vec4 uColor;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uMainTex, vUV) * uColor; }
)";

// Squares of uCellSize screen pixels, so the pattern keeps its size at every zoom.
const char* kCheckeredFragment = R"(
in vec4 vColor;
in vec2 vUV;
uniform vec4 uColor;
uniform vec4 uColor2;
uniform float uCellSize;
out vec4 fragColor;
void main() {
  vec2 cell = floor(gl_FragCoord.xy / max(uCellSize, 1.0));
  bool dark = mod(cell.x + cell.y, 2.0) >= 1.0;
  fragColor = vColor * (dark ? uColor2 : uColor);
}
)";

// Returns the shader name, or 0 after logging the driver's message; the failed shader is already
// deleted then.
uint32_t Compile(GLenum stage, const std::string& header, const char* body) {
  uint32_t shader = glCreateShader(stage);
  std::string source = header + body;
  // text points into source, which has to live until glShaderSource has copied it.
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetShaderInfoLog(shader, sizeof(info), nullptr, info);
    Log::Error(std::string("[Render] Shader does not compile: ") + info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Writes to out only after a successful link, so on failure the caller's program stays as it was.
bool Link(ShaderProgram& out, const std::string& header, const char* vertex, const char* fragment) {
  uint32_t vs = Compile(GL_VERTEX_SHADER, header, vertex);
  uint32_t fs = Compile(GL_FRAGMENT_SHADER, header, fragment);
  if (!vs || !fs) {
    // One stage may have compiled while the other failed; the one that did is deleted here.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  uint32_t program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // While attached, the shaders are only marked for deletion; they go when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetProgramInfoLog(program, sizeof(info), nullptr, info);
    Log::Error(std::string("[Render] Shader does not link: ") + info);
    glDeleteProgram(program);
    return false;
  }
  out.program = program;
  // A uniform the program does not use gives -1, and GL silently ignores values set at location
  // -1.
  out.mvp = glGetUniformLocation(program, "uMVP");
  out.color = glGetUniformLocation(program, "uColor");
  out.color2 = glGetUniformLocation(program, "uColor2");
  out.cellSize = glGetUniformLocation(program, "uCellSize");
  out.mainTex = glGetUniformLocation(program, "uMainTex");
  glUseProgram(program);
  // glUniform1i acts on the program in use, so it is bound for this one call. The sampler then
  // reads texture unit 0 without being set again per draw.
  if (out.mainTex >= 0) glUniform1i(out.mainTex, 0);
  glUseProgram(0);
  return true;
}

}  // namespace

// Compiles nothing, so a true result does not say that the shaders build.
bool Shaders::Create(bool gles) {
  header = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  for (bool& t : tried) t = false;
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  const uint8_t pixel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

const ShaderProgram& Shaders::Ensure(ShaderProgram& program, const char* vertex, const char* fragment) {
  // The flag is found by the member's address: solid 0, textured 1, checkered 2, and whatever else
  // 3, which is the overlay. Another program would share slot 3 unless the array and this chain
  // grow with it.
  bool& done = tried[&program == &solid ? 0 : &program == &textured ? 1 : &program == &checkered ? 2 : 3];
  if (!done) {
    // Set before linking, so a program that fails is not compiled and logged again on each draw.
    done = true;
    Link(program, header, vertex, fragment);
  }
  return program;
}

// Shares the textured fragment shader, so plain coloured overlay shapes need a white texture
// bound.
const ShaderProgram& Shaders::Overlay() { return Ensure(overlay, kOverlayVertex, kTexturedFragment); }

// Needs the owning context to be current, as the names mean nothing in another one. With names and
// flags reset, a second call deletes nothing.
void Shaders::Destroy() {
  for (ShaderProgram* p : {&solid, &textured, &checkered, &overlay}) {
    if (p->program) glDeleteProgram(p->program);
    *p = ShaderProgram();
  }
  for (bool& t : tried) t = false;
  if (white) glDeleteTextures(1, &white);
  white = 0;
}

// Solid leaves the switch and takes the last return, as would a value outside the enum.
const ShaderProgram& Shaders::For(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Textured: return Ensure(textured, kMeshVertex, kTexturedFragment);
    case ShaderKind::Checkered: return Ensure(checkered, kMeshVertex, kCheckeredFragment);
    case ShaderKind::Solid: break;
  }
  return Ensure(solid, kMeshVertex, kSolidFragment);
}

Shaders* CurrentShaders() { return currentShaders; }
void SetCurrentShaders(Shaders* shaders) { currentShaders = shaders; }

}  // namespace engine::render::detail
