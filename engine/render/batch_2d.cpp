/*
 * Gathers textured triangles into flat float and index arrays and turns each run that shares a
 * texture and a clip into one GL draw. The drawing calls append to the arrays; a change of texture
 * or clip, or the end of a pass, calls Flush, which draws the run at once or, while recording,
 * stores it as a command and hashes it. Submit replays the stored commands through the same Begin,
 * Flush and End, so both routes share their GL code. Begin creates the GL objects on first use in
 * a context; when it finds no context or overlay shader, the pass still gathers but Flush drops
 * the geometry.
 */
#include "engine/render/batch_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/render/detail/gl.h"
#include "engine/render/detail/shaders.h"
#include "engine/render/detail/signature.h"
#include "engine/render/gl_context.h"
#include "engine/render/texture.h"

namespace engine {

// The code below treats a vertex as eight consecutive floats: position at 0 and 1, uv at 2 and 3,
// colour at 4 to 7. The byte offsets 0, 8 and 16 in Begin rest on the same layout, so a new field
// has to change them and every step of 8.
static_assert(sizeof(Vertex2D) == 32, "Vertex2D is sent to the GPU as it is");

// GL names mean something only in the context that made them, so its id is kept beside them.
// active tells whether the current pass may call GL; blendOff mirrors the GL blend switch, so that
// Flush touches it only on a change.
struct Batch2D::State {
  uint64_t contextId = 0;
  uint32_t vao = 0, vbo = 0, ibo = 0;
  bool active = false;
  bool blendOff = false;
};

namespace {

// Geometry that covers what lies under it: opaque vertex colours on white or on a texture
// without alpha. Blending it (source alpha 1) gives exactly its own colour and alpha 1, so
// it is drawn with blending off, sparing the driver the read of every sample under it.
bool CoversWhatIsUnder(const std::vector<float>& vertices, const Texture* texture) {
  if (texture && !texture->IsOpaque()) return false;
  // Visits floats 7, 15, 23 and so on, the alpha of each vertex. The negated comparison also makes
  // a NaN alpha count as not opaque.
  for (size_t alpha = 7; alpha < vertices.size(); alpha += 8)
    if (!(vertices[alpha] >= 1.0f)) return false;
  return true;
}

// Within 1/64 pixel of a pixel boundary: every sample position of the usual patterns (on
// a 1/16 grid, kept clear of the edge even after the rasteriser's 1/256 snapping) and the
// pixel's centre then lie on the same side of an edge there.
bool OnWholePixel(float value) { return std::fabs(value - std::round(value)) <= 1.0f / 64.0f; }

// Triangles in pairs (a, a+1, a+2), (a, a+2, a+3) over four corners that make a rectangle
// with edges along the axes, as DrawQuad and the interface's quads give them; wholePixels
// tells whether all their edges lie on pixel boundaries.
bool OnlyAxisAlignedQuads(const std::vector<float>& vertices, const std::vector<uint32_t>& indices, bool& wholePixels) {
  if (indices.size() % 6 != 0) return false;
  size_t count = vertices.size() / 8;
  for (size_t i = 0; i < indices.size(); i += 6) {
    uint32_t a = indices[i];
    const uint32_t expected[6] = {a, a + 1, a + 2, a, a + 2, a + 3};
    // For a = 4 the six indices must be 4, 5, 6, 4, 6, 7; the same rectangle indexed in another
    // order is turned down. The range test comes first, widened so that a + 3 cannot wrap, because
    // the corner reads below rely on it.
    if (static_cast<size_t>(a) + 3 >= count ||
        !std::equal(expected, expected + 6, indices.begin() + static_cast<std::ptrdiff_t>(i)))
      return false;
    const float* v = vertices.data() + static_cast<size_t>(a) * 8;
    auto x = [v](int corner) { return v[corner * 8]; };
    auto y = [v](int corner) { return v[corner * 8 + 1]; };
    // Corner 0 to corner 1 may run along x or, for a quad turned by a quarter, along y. The
    // comparisons are exact, so even a very slight rotation fails both.
    bool alongX = y(0) == y(1) && x(1) == x(2) && y(2) == y(3) && x(3) == x(0);
    bool alongY = x(0) == x(1) && y(1) == y(2) && x(2) == x(3) && y(3) == y(0);
    if (!alongX && !alongY) return false;
    // wholePixels comes in as the result so far and can only be lowered: the loop stops at the
    // first corner off the grid, and later quads no longer test it.
    for (int corner = 0; corner < 4 && wholePixels; ++corner)
      wholePixels = OnWholePixel(x(corner)) && OnWholePixel(y(corner));
  }
  return true;
}

}  // namespace

Batch2D::Batch2D() : state(new State) {}

Batch2D::~Batch2D() {
  // In another context the same numbers could belong to unrelated objects, so they are deleted
  // only while their own context is current.
  if (state->vao && state->contextId == GLContext::CurrentId()) {
    glDeleteVertexArrays(1, &state->vao);
    glDeleteBuffers(1, &state->vbo);
    glDeleteBuffers(1, &state->ibo);
  }
  delete state;
}

// Sizes are at least 1 because Begin divides by them. The recorded vertices and indices are left
// alone: Submit reaches this through Begin while it still has to replay them.
void Batch2D::Reset(int targetWidth, int targetHeight) {
  width = std::max(1, targetWidth);
  height = std::max(1, targetHeight);
  drawCalls = 0;
  clipOn = false;
  currentTexture = nullptr;
  vertexData.clear();
  indexData.clear();
}

void Batch2D::Begin(int targetWidth, int targetHeight) {
  Reset(targetWidth, targetHeight);
  render::detail::Shaders* shaders = render::detail::CurrentShaders();
  state->active = shaders && GLContext::Current() && shaders->Overlay().program;
  if (!state->active) return;
  // The old names are forgotten without a delete, since deleting those numbers here could hit
  // objects of the new context. Zero makes the next block create a fresh set.
  if (state->contextId != GLContext::CurrentId()) {
    state->contextId = GLContext::CurrentId();
    state->vao = state->vbo = state->ibo = 0;
  }
  if (!state->vao) {
    glGenVertexArrays(1, &state->vao);
    glGenBuffers(1, &state->vbo);
    glGenBuffers(1, &state->ibo);
    // The vertex array must be bound first, as it stores the index buffer binding, and the vertex
    // buffer must be bound before the attribute pointers, as each pointer captures the buffer
    // bound at that moment.
    glBindVertexArray(state->vao);
    glBindBuffer(GL_ARRAY_BUFFER, state->vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(16));
  }
  const render::detail::ShaderProgram& program = shaders->Overlay();
  glUseProgram(program.program);
  // Pixels (origin bottom-left) to clip space.
  float mvp[16] = {2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
  // Stored column by column, as GL reads it. At a width of 800, x = 0 becomes -1, x = 400 becomes
  // 0 and x = 800 becomes 1.
  glUniformMatrix4fv(program.mvp, 1, GL_FALSE, mvp);
  glUniform4f(program.color, 1, 1, 1, 1);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  state->blendOff = false;
  // Alpha has its own source factor of one so that coverage adds up: alpha 0.5 over 0.5 leaves 0.5
  // + 0.5 * 0.5 = 0.75, where the colour factors would leave 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
}

void Batch2D::End() {
  // Has to run while active is still set, or the last run would be dropped.
  Flush();
  if (state->active) {
    glDisable(GL_SCISSOR_TEST);
    if (state->blendOff) glEnable(GL_BLEND);
    state->blendOff = false;
    glBindVertexArray(0);
    glUseProgram(0);
  }
  state->active = false;
}

void Batch2D::BeginRecording(int targetWidth, int targetHeight) {
  Reset(targetWidth, targetHeight);
  state->active = false;
  recording = true;
  recordedRectangles = true;
  recordedWholePixels = true;
  commands.clear();
  recordedVertices.clear();
  recordedIndices.clear();
  signature = render::detail::kSignatureStart;
  // The size goes into the signature because the same geometry lands elsewhere in clip space on
  // another target size. Submit later begins its pass with this stored size.
  Hash(&width, sizeof width);
  Hash(&height, sizeof height);
}

uint64_t Batch2D::EndRecording() {
  // The last run is still only gathered at this point; recording must stay true until Flush has
  // stored and hashed it.
  Flush();
  recording = false;
  return signature;
}

// Swapping the commands out makes a recording good for one Submit: a second one draws nothing. The
// commands hold plain texture pointers, so the textures must live until this call. Begin resets
// the draw count, so recorded draws are not counted twice.
void Batch2D::Submit() {
  std::vector<Command> recorded;
  recorded.swap(commands);
  Begin(width, height);
  for (const Command& c : recorded) {
    if (c.kind == Command::Kind::Clip) {
      SetClipRect(c.clip);
    } else if (c.kind == Command::Kind::Unclip) {
      ClearClipRect();
    } else {
      // Indices were numbered from the start of their own run, so a run can be copied back without
      // rebasing. Flushing each one leaves the arrays empty for the next command.
      currentTexture = c.texture;
      vertexData.assign(recordedVertices.begin() + static_cast<std::ptrdiff_t>(c.vertexStart),
                        recordedVertices.begin() + static_cast<std::ptrdiff_t>(c.vertexStart + c.vertexCount));
      indexData.assign(recordedIndices.begin() + static_cast<std::ptrdiff_t>(c.indexStart),
                       recordedIndices.begin() + static_cast<std::ptrdiff_t>(c.indexStart + c.indexCount));
      Flush();
    }
  }
  End();
  recordedVertices.clear();
  recordedIndices.clear();
}

void Batch2D::Hash(const void* bytes, size_t size) { render::detail::AddToSignature(signature, bytes, size); }

std::vector<Rect> Batch2D::RecordedAreas() const {
  std::vector<Rect> boxes;
  for (const Command& c : commands) {
    // Clip commands are passed over, so a box may reach beyond what its clip lets through.
    if (c.kind != Command::Kind::Draw || c.vertexCount == 0) continue;
    const float* v = recordedVertices.data() + c.vertexStart;
    float x0 = v[0], y0 = v[1], x1 = x0, y1 = y0;
    // vertexCount counts floats, not vertices, so a step of 8 moves on by one vertex.
    for (size_t i = 8; i + 1 < c.vertexCount; i += 8) {
      x0 = std::min(x0, v[i]);
      x1 = std::max(x1, v[i]);
      y0 = std::min(y0, v[i + 1]);
      y1 = std::max(y1, v[i + 1]);
    }
    boxes.push_back(Rect(x0, y0, x1 - x0, y1 - y0));
  }
  // Boxes whose rows overlap become one: an interface is mostly bars across the
  // screen, so this leaves a few rectangles and the rows between them out.
  std::sort(boxes.begin(), boxes.end(), [](const Rect& a, const Rect& b) { return a.y < b.y; });
  std::vector<Rect> areas;
  for (const Rect& box : boxes) {
    // With boxes sorted by their lower edge, only the last area can still meet the next box. Rows
    // 0 to 10 and 5 to 20 join as 0 to 20, while 30 to 40 starts a new area. Rows that merely
    // touch join too.
    if (!areas.empty() && box.y <= areas.back().YMax()) {
      Rect& last = areas.back();
      float x0 = std::min(last.x, box.x), x1 = std::max(last.XMax(), box.XMax());
      float y1 = std::max(last.YMax(), box.YMax());
      last = Rect(x0, last.y, x1 - x0, y1 - last.y);
    } else {
      areas.push_back(box);
    }
  }
  return areas;
}

void Batch2D::SetClipRect(const Rect& value) {
  // What is gathered so far belongs to the old clip and must go out before it changes.
  Flush();
  clipOn = true;
  clip = value;
  if (recording) {
    commands.push_back({Command::Kind::Clip, value});
    Hash(&value, sizeof value);
    return;
  }
  if (!state->active) return;
  // Rounds outwards so that partly covered pixels stay in: x from 10.3 to 20.2 gives 10 to 21, a
  // width of 11. The size is held at zero or more because glScissor rejects a negative one.
  int x0 = static_cast<int>(std::floor(value.x)), y0 = static_cast<int>(std::floor(value.y));
  int x1 = static_cast<int>(std::ceil(value.XMax())), y1 = static_cast<int>(std::ceil(value.YMax()));
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void Batch2D::ClearClipRect() {
  Flush();
  clipOn = false;
  if (recording) {
    commands.push_back({Command::Kind::Unclip, {}});
    // An unclip carries no data, so one marker byte makes its presence change the signature.
    Hash("u", 1);
    return;
  }
  if (state->active) glDisable(GL_SCISSOR_TEST);
}

// Must run before new vertices are appended, since Flush sends everything gathered with the one
// current texture.
void Batch2D::Prepare(const Texture* texture) {
  if (texture != currentTexture) {
    Flush();
    currentTexture = texture;
  }
}

void Batch2D::DrawQuad(const Rect& screen, const Texture* texture, const Rect& uv, Color color) {
  Vertex2D corners[4] = {
      {{screen.x, screen.y}, {uv.x, uv.y}, color},
      {{screen.XMax(), screen.y}, {uv.XMax(), uv.y}, color},
      {{screen.XMax(), screen.YMax()}, {uv.XMax(), uv.YMax()}, color},
      {{screen.x, screen.YMax()}, {uv.x, uv.YMax()}, color},
  };
  DrawQuad(corners, texture);
}

void Batch2D::DrawQuad(const Vertex2D corners[4], const Texture* texture) {
  // Two triangles sharing the diagonal from corner 0 to corner 2, which is also the pattern
  // OnlyAxisAlignedQuads looks for.
  static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  DrawTriangles(std::span<const Vertex2D>(corners, 4), kQuad, texture);
}

void Batch2D::DrawTriangles(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                            const Texture* texture) {
  if (vertices.empty() || indices.size() < 3) return;
  Prepare(texture);
  // Batch indices count from the start of vertexData: after one quad base is 4, so 0, 1, 2 of the
  // next become 4, 5, 6.
  uint32_t base = static_cast<uint32_t>(vertexData.size() / 8);
  const float* raw = reinterpret_cast<const float*>(vertices.data());
  vertexData.insert(vertexData.end(), raw, raw + vertices.size() * 8);
  // Of 8 indices only 6 are used; a leftover would shift the triangles of later calls. For the
  // same reason an index out of range is replaced by base and not skipped.
  size_t whole = indices.size() - indices.size() % 3;
  for (size_t i = 0; i < whole; ++i) {
    uint32_t index = indices[i];
    // An index past the vertices would read another element's geometry: drop it.
    indexData.push_back(index < vertices.size() ? base + index : base);
  }
}

void Batch2D::Flush() {
  // DrawTriangles never adds vertices without indices, so no vertices are waiting here either.
  if (indexData.empty()) return;
  if (recording) {
    // The starts are the sizes before the inserts below, which is where this run is about to land.
    Command c{Command::Kind::Draw, {}, currentTexture, recordedVertices.size(), vertexData.size(),
              recordedIndices.size(), indexData.size()};
    commands.push_back(c);
    if (recordedRectangles) recordedRectangles = OnlyAxisAlignedQuads(vertexData, indexData, recordedWholePixels);
    // OnlyAxisAlignedQuads can return false before it lowers the whole-pixel flag, so the flag is
    // tied to its result here.
    recordedWholePixels = recordedWholePixels && recordedRectangles;
    recordedVertices.insert(recordedVertices.end(), vertexData.begin(), vertexData.end());
    recordedIndices.insert(recordedIndices.end(), indexData.begin(), indexData.end());
    // The pointer alone would miss a texture whose contents changed in place, so its content
    // version is hashed as well.
    uint64_t version = currentTexture ? currentTexture->ContentVersion() : 0;
    Hash(&currentTexture, sizeof currentTexture);
    Hash(&version, sizeof version);
    Hash(vertexData.data(), vertexData.size() * sizeof(float));
    Hash(indexData.data(), indexData.size() * sizeof(uint32_t));
    vertexData.clear();
    indexData.clear();
    ++drawCalls;  // the draw it will be when submitted
    return;
  }
  if (state->active) {
    render::detail::Shaders* shaders = render::detail::CurrentShaders();
    // Textures upload lazily when first drawn; that is a cache fill, not a change.
    uint32_t id = currentTexture ? const_cast<Texture*>(currentTexture)->BindableTexture() : 0;
    if (!id) id = shaders->WhiteTexture();
    glBindTexture(GL_TEXTURE_2D, id);
    bool covers = CoversWhatIsUnder(vertexData, currentTexture);
    if (covers != state->blendOff) {
      if (covers) glDisable(GL_BLEND);
      else glEnable(GL_BLEND);
      state->blendOff = covers;
    }
    // The index upload below goes to the buffer of the bound vertex array, so this comes first.
    // The vertex buffer binding is not part of that array and is set separately.
    glBindVertexArray(state->vao);
    glBindBuffer(GL_ARRAY_BUFFER, state->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexData.size() * sizeof(float)), vertexData.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexData.size() * sizeof(uint32_t)),
                 indexData.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexData.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
  }
  // An inactive pass gets here too, so its geometry is discarded and does not pile up.
  vertexData.clear();
  indexData.clear();
}

}  // namespace engine
