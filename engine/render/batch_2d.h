// Immediate-mode drawing of textured, tinted triangles in screen pixels, over what the
// cameras drew. The interface module draws its images and text through it in an
// overlay pass (RenderSystem::AddOverlayPass).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

class Texture;

// One vertex of 2D overlay geometry: a screen position in pixels (origin bottom-left,
// y up), a texture coordinate (0..1, origin bottom-left of the texture) and a colour.
struct Vertex2D {
  Vector2 position;
  Vector2 uv;
  Color color = Color::White();
};

// Geometry is gathered and sent in as few draws as the texture and clip changes allow,
// in submission order. Colours multiply the texture (null texture = white); Alpha8
// textures (glyph atlases) give white with their coverage as alpha. Blending is
// straight alpha.
class Batch2D {
 public:
  Batch2D();
  ~Batch2D();
  Batch2D(const Batch2D&) = delete;
  Batch2D& operator=(const Batch2D&) = delete;

  // Starts a pass over a target of this size in pixels.
  void Begin(int targetWidth, int targetHeight);
  // Sends whatever is gathered.
  void End();

  // A pass gathered without drawing: BeginRecording, the draws, then EndRecording
  // gives a signature of everything drawn (geometry, textures and their contents,
  // clips), equal for passes that would draw the same pixels; Submit draws the
  // recording on the target bound then.
  void BeginRecording(int targetWidth, int targetHeight);
  uint64_t EndRecording();
  void Submit();
  // Rectangles (screen pixels) that together hold all geometry recorded since
  // BeginRecording, before Submit: nothing outside them is drawn. None when nothing
  // was recorded.
  std::vector<Rect> RecordedAreas() const;
  // True when everything recorded since BeginRecording is axis-aligned rectangles (quads
  // whose edges run along the screen's axes), with wholePixels: whose edges all lie on
  // pixel boundaries (within 1/64 pixel). Multisampling changes such rectangles only where
  // an edge falls between pixels, so whole-pixel ones look the same without it. Rotated
  // quads, fans and other triangles make it false.
  bool RecordedOnlyRectangles(bool wholePixels) const {
    return wholePixels ? recordedWholePixels : recordedRectangles;
  }

  // Only pixels inside the clip rectangle (screen pixels) are drawn; clip rectangles
  // do not nest here: callers intersect their own.
  void SetClipRect(const Rect& clip);
  void ClearClipRect();

  // An axis-aligned quad: screen rectangle, texture rectangle in uv units.
  void DrawQuad(const Rect& screen, const Texture* texture, const Rect& uv = Rect(0, 0, 1, 1),
                Color color = Color::White());
  // A quad with four corners (bottom-left, bottom-right, top-right, top-left), for
  // rotated or scaled elements.
  void DrawQuad(const Vertex2D corners[4], const Texture* texture);
  // Triangles by index into vertices.
  void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices, const Texture* texture);

  // Draw calls sent since Begin (for tests and stats).
  int DrawCalls() const { return drawCalls; }

 private:
  void Reset(int targetWidth, int targetHeight);
  void Flush();
  void Prepare(const Texture* texture);

  struct State;
  State* state;
  int width = 0;
  int height = 0;
  int drawCalls = 0;
  bool clipOn = false;
  Rect clip;
  const Texture* currentTexture = nullptr;
  std::vector<float> vertexData;
  std::vector<uint32_t> indexData;

  // The recording: clip changes and draws in order, with their geometry.
  struct Command {
    enum class Kind { Clip, Unclip, Draw } kind;
    Rect clip;
    const Texture* texture = nullptr;
    size_t vertexStart = 0, vertexCount = 0, indexStart = 0, indexCount = 0;
  };
  void Hash(const void* bytes, size_t size);
  bool recording = false;
  bool recordedRectangles = true;
  bool recordedWholePixels = true;
  uint64_t signature = 0;
  std::vector<Command> commands;
  std::vector<float> recordedVertices;
  std::vector<uint32_t> recordedIndices;
};

}  // namespace engine
