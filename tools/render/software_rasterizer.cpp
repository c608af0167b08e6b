#include "tools/render/software_rasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace render_tools {
namespace {

// Sample positions inside one drawn pixel, y down. GL's 4x pattern is (0.375, 0.125),
// (0.875, 0.375), (0.125, 0.625), (0.625, 0.875) with y up; read top to bottom, sample
// row k of a drawn pixel lies at y = (k + 0.5) / 4 and x = kSampleX[k].
constexpr double kSampleX[4] = {0.625, 0.125, 0.875, 0.375};
// Output rows per band: 16, fewer when a band's samples would pass 4 MB (a thread's
// buffer, so a large picture on many threads stays within memory).
constexpr int kBandRows = 16;
constexpr size_t kBandBytes = size_t(4) << 20;

struct Point {
  float x, y;
};

// An edge between two vertices in (y, x) order: its x at any height comes out the same
// for the two triangles that share it, so they split its samples without gap or overlap.
struct Edge {
  double x0, y0, slope;
  Edge(Point a, Point b) : x0(a.x), y0(a.y), slope(b.y > a.y ? (double(b.x) - a.x) / (double(b.y) - a.y) : 0) {}
  double At(double y) const { return x0 + (y - y0) * slope; }
};

inline uint32_t Div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

inline uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The picture in drawn pixels, shared by every band.
struct Scene {
  int size = 0, factor = 1, drawn = 0, bandRows = kBandRows;
  Compositing compositing = Compositing::Samples;
  std::vector<Point> points;     // per vertex, drawn pixels, y down
  std::vector<uint32_t> colors;  // per vertex, RGBA8 (what the GL back end uploads)
  const std::vector<engine::Vector2>* uvs = nullptr;
  const engine::vector::ImageData* atlas = nullptr;  // null without gradients
  const std::vector<uint32_t>* indices = nullptr;
  const std::vector<uint32_t>* elementOf = nullptr;  // per triangle
  std::vector<std::vector<uint32_t>> bands;  // per band, its triangles in order
  // Group layers (samples compositing only): outermost first, and per element the
  // factor that divides the enclosing groups' opacity out of its alpha.
  const std::vector<PreparedPicture::Layer>* layers = nullptr;
  std::vector<float> alphaScale;
};

// The colour of one triangle: flat, or planes over the drawn pixels for the vertex
// colour (r, g, b, a) and the atlas uv.
struct Shade {
  bool flat = true;
  float alphaScale = 1;  // the enclosing group layers' opacity divided out
  uint8_t rgba[4] = {0, 0, 0, 0};
  double originX = 0, originY = 0;
  float base[6] = {}, dx[6] = {}, dy[6] = {};
};

void Texel(const engine::vector::ImageData& atlas, float u, float v, float out[4]) {
  // Bilinear, clamped to the edge; texel centres at (i + 0.5) / width.
  float tx = u * float(atlas.width) - 0.5f, ty = v * float(atlas.height) - 0.5f;
  float fx = std::floor(tx), fy = std::floor(ty);
  float wx = tx - fx, wy = ty - fy;
  int x0 = std::clamp(int(fx), 0, atlas.width - 1), x1 = std::clamp(int(fx) + 1, 0, atlas.width - 1);
  int y0 = std::clamp(int(fy), 0, atlas.height - 1), y1 = std::clamp(int(fy) + 1, 0, atlas.height - 1);
  auto at = [&](int x, int y) { return atlas.pixels.data() + (size_t(y) * size_t(atlas.width) + size_t(x)) * 4; };
  const uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
  for (int k = 0; k < 4; ++k) {
    float top = a[k] + (b[k] - a[k]) * wx, bottom = c[k] + (d[k] - c[k]) * wx;
    out[k] = (top + (bottom - top) * wy) / 255.0f;
  }
}

// The colour of the planes at a point, as the GL back end's fragment shader gives it.
void ShadeAt(const Scene& scene, const Shade& shade, double x, double y, uint8_t out[4]) {
  float at[6];
  float ox = float(x - shade.originX), oy = float(y - shade.originY);
  for (int k = 0; k < 6; ++k) at[k] = shade.base[k] + shade.dx[k] * ox + shade.dy[k] * oy;
  float texel[4] = {1, 1, 1, 1};
  if (scene.atlas) Texel(*scene.atlas, at[4], at[5], texel);
  for (int k = 0; k < 3; ++k) out[k] = ToByte(at[k] * texel[k]);
  out[3] = ToByte(at[3] * texel[3] * shade.alphaScale);
}

Shade MakeShade(const Scene& scene, const uint32_t index[3], float alphaScale = 1) {
  Shade shade;
  shade.alphaScale = alphaScale;
  float attribute[3][6];
  for (int v = 0; v < 3; ++v) {
    uint32_t c = scene.colors[index[v]];
    for (int k = 0; k < 4; ++k) attribute[v][k] = float((c >> (8 * k)) & 0xFF) / 255.0f;
    engine::Vector2 uv = index[v] < scene.uvs->size() ? (*scene.uvs)[index[v]] : engine::Vector2{0, 0};
    attribute[v][4] = uv.x;
    attribute[v][5] = uv.y;
  }
  bool same = true;
  for (int k = 0; k < 6; ++k) same = same && attribute[1][k] == attribute[0][k] && attribute[2][k] == attribute[0][k];
  if (!scene.atlas)
    same =
        same || (scene.colors[index[0]] == scene.colors[index[1]] && scene.colors[index[0]] == scene.colors[index[2]]);
  Point p0 = scene.points[index[0]], p1 = scene.points[index[1]], p2 = scene.points[index[2]];
  double e1x = double(p1.x) - p0.x, e1y = double(p1.y) - p0.y, e2x = double(p2.x) - p0.x, e2y = double(p2.y) - p0.y;
  double area = e1x * e2y - e2x * e1y;
  std::copy(attribute[0], attribute[0] + 6, shade.base);
  if (same || std::fabs(area) < 1e-12) {
    ShadeAt(scene, shade, shade.originX, shade.originY, shade.rgba);
    return shade;
  }
  shade.flat = false;
  shade.originX = p0.x;
  shade.originY = p0.y;
  for (int k = 0; k < 6; ++k) {
    double d1 = double(attribute[1][k]) - attribute[0][k], d2 = double(attribute[2][k]) - attribute[0][k];
    shade.dx[k] = float((d1 * e2y - d2 * e1y) / area);
    shade.dy[k] = float((d2 * e1x - d1 * e2x) / area);
  }
  return shade;
}

// Calls visit(q, first, last) for every sample row q of [qBegin, qEnd) the triangle
// crosses, with the drawn pixels [first, last) whose sample on that row it covers.
// Sample row q lies at y = (q + 0.5) / 4; a sample on an edge belongs to the triangle
// on its right (or below a horizontal edge).
template <typename Visit>
void Scan(const Scene& scene, const uint32_t index[3], int qBegin, int qEnd, Visit&& visit) {
  Point v[3] = {scene.points[index[0]], scene.points[index[1]], scene.points[index[2]]};
  auto before = [](Point a, Point b) { return a.y < b.y || (a.y == b.y && a.x < b.x); };
  if (before(v[1], v[0])) std::swap(v[0], v[1]);
  if (before(v[2], v[1])) std::swap(v[1], v[2]);
  if (before(v[1], v[0])) std::swap(v[0], v[1]);
  if (!(v[2].y > v[0].y)) return;  // no height (or not a number)
  auto firstRow = [](float y) { return int(std::max(-1.0, std::min(1e9, std::ceil(4.0 * y - 0.5)))); };
  int q0 = std::max(qBegin, firstRow(v[0].y)), q1 = firstRow(v[1].y), q2 = std::min(qEnd, firstRow(v[2].y));
  Edge longEdge(v[0], v[2]), upper(v[0], v[1]), lower(v[1], v[2]);
  int drawn = scene.drawn;
  for (int q = q0; q < q2; ++q) {
    double y = (q + 0.5) * 0.25;
    double a = longEdge.At(y), b = q < q1 ? upper.At(y) : lower.At(y);
    double offset = kSampleX[q & 3];
    double first = std::ceil(std::min(a, b) - offset), last = std::ceil(std::max(a, b) - offset);
    int from = int(std::clamp(first, 0.0, double(drawn))), to = int(std::clamp(last, 0.0, double(drawn)));
    if (from < to) visit(q, from, to);
  }
}

// One band of output rows and the buffers its thread draws into.
class Band {
 public:
  explicit Band(const Scene& scene) : scene(scene) {
    int f = scene.factor;
    colours.resize(size_t(scene.drawn) * 4);
    if (scene.compositing == Compositing::Samples) {
      samples.resize(size_t(scene.bandRows) * f * scene.drawn * 4);
    } else {
      pixels.resize(size_t(scene.bandRows) * scene.size * 4);
      masks.resize(size_t(scene.bandRows) * scene.size);
      sums.resize(size_t(scene.bandRows) * scene.size * 4);
    }
  }

  void Draw(int band, Picture& out) {
    int f = scene.factor;
    firstRow = band * scene.bandRows;
    rows = std::min(scene.bandRows, scene.size - firstRow);
    int qBegin = firstRow * f * 4, qEnd = (firstRow + rows) * f * 4;
    const std::vector<uint32_t>& triangles = scene.bands[size_t(band)];
    const uint32_t* indices = scene.indices->data();
    if (triangles.empty()) return;  // nothing reaches the band: its pixels stay transparent
    if (scene.compositing == Compositing::Samples) {
      std::fill(samples.begin(), samples.end(), 0u);
      target = samples.data();
      if (!scene.layers || scene.layers->empty()) {
        for (uint32_t t : triangles) DrawSamples(indices + size_t(t) * 3, qBegin, qEnd, 1);
      } else {
        const std::vector<uint32_t>& elementOf = *scene.elementOf;
        size_t nextLayer = 0;
        for (uint32_t t : triangles) {
          uint32_t element = t < elementOf.size() ? elementOf[t] : 0;
          EnterLayers(element, nextLayer);
          DrawSamples(indices + size_t(t) * 3, qBegin, qEnd, scene.alphaScale[element]);
        }
        EnterLayers(~0u, nextLayer);
      }
      ResolveSamples(out);
    } else {
      std::fill(pixels.begin(), pixels.end(), 0.0f);
      const std::vector<uint32_t>& elementOf = *scene.elementOf;
      uint32_t element = ~0u;
      for (uint32_t t : triangles) {
        uint32_t of = t < elementOf.size() ? elementOf[t] : 0;
        if (of != element) {
          Composite();
          element = of;
        }
        CoverShape(indices + size_t(t) * 3, qBegin, qEnd);
      }
      Composite();
      ResolvePixels(out);
    }
  }

 private:
  // Every covered sample blends the triangle's colour over itself, as GL blending does
  // (source alpha, one minus source alpha; the stored colour ends up premultiplied).
  // Closes the open layers that end at or before `element` (laying each over the one
  // beneath) and opens those that start at or before it and contain it.
  void EnterLayers(uint32_t element, size_t& nextLayer) {
    const std::vector<PreparedPicture::Layer>& layers = *scene.layers;
    while (!open.empty() && layers[open.back()].endElement <= element) {
      CompositeLayer(layers[open.back()].opacity);
      open.pop_back();
    }
    while (nextLayer < layers.size() && layers[nextLayer].firstElement <= element) {
      size_t l = nextLayer++;
      if (layers[l].endElement <= element) continue;  // nothing of it reached this band
      if (layerBuffers.size() <= open.size()) layerBuffers.emplace_back();
      std::vector<uint32_t>& buffer = layerBuffers[open.size()];
      buffer.assign(samples.size(), 0u);
      open.push_back(l);
      target = buffer.data();
    }
  }

  // Lays the top layer over the buffer beneath it, sample by sample (premultiplied "over"
  // with the layer's opacity).
  void CompositeLayer(float opacity) {
    uint32_t* top = layerBuffers[open.size() - 1].data();
    uint32_t* below = open.size() >= 2 ? layerBuffers[open.size() - 2].data() : samples.data();
    uint32_t o = uint32_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255));
    for (size_t i = 0; i < samples.size(); ++i) {
      if (!top[i]) continue;
      uint8_t* s = reinterpret_cast<uint8_t*>(top + i);
      uint8_t* d = reinterpret_cast<uint8_t*>(below + i);
      uint32_t a = Div255(s[3] * o), keep = 255 - a;
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::min<uint32_t>(255, Div255(s[c] * o) + Div255(d[c] * keep)));
      d[3] = uint8_t(std::min<uint32_t>(255, a + Div255(d[3] * keep)));
    }
    target = below;
  }

  void DrawSamples(const uint32_t index[3], int qBegin, int qEnd, float alphaScale) {
    Shade shade = MakeShade(scene, index, alphaScale);
    int drawn = scene.drawn, rowBase = qBegin / 4;
    uint8_t colour[4];
    std::memcpy(colour, shade.rgba, 4);
    colourRow = -1;
    if (shade.flat && colour[3] == 0) return;  // blending a transparent colour changes nothing
    uint32_t opaque = 0;
    std::memcpy(&opaque, colour, 4);
    Scan(scene, index, qBegin, qEnd, [&](int q, int from, int to) {
      if (shade.flat && colour[3] == 255) {  // an opaque flat span: plain stores, one per drawn pixel
        uint32_t* word = target + (size_t(q / 4 - rowBase) * drawn + from) * 4 + (q & 3);
        for (int i = from; i < to; ++i, word += 4) *word = opaque;
        return;
      }
      uint8_t* sample =
          reinterpret_cast<uint8_t*>(target + (size_t(q / 4 - rowBase) * drawn + from) * 4 + (q & 3));
      const uint8_t* shaded = shade.flat ? nullptr : ShadeRow(shade, q / 4, from, to);
      for (int i = from; i < to; ++i, sample += 16) Blend(sample, shaded ? shaded + size_t(i) * 4 : colour);
    });
  }

  // The triangle's colours at the centres of drawn pixels [from, to) of a drawn row (the
  // row's four sample rows share them, as GL shades once a pixel); reset per triangle.
  const uint8_t* ShadeRow(const Shade& shade, int row, int from, int to) {
    if (row != colourRow) {
      colourRow = row;
      colourFrom = colourTo = from;
    }
    auto fill = [&](int a, int b) {
      for (int i = a; i < b; ++i) ShadeAt(scene, shade, i + 0.5, row + 0.5, colours.data() + size_t(i) * 4);
    };
    if (from < colourFrom) fill(from, colourFrom), colourFrom = from;
    if (to > colourTo) fill(colourTo, to), colourTo = to;
    return colours.data();
  }

  static void Blend(uint8_t* d, const uint8_t* s) {
    uint32_t a = s[3];
    if (a == 255) {
      std::memcpy(d, s, 4);
    } else if (a > 0) {
      uint32_t keep = 255 - a;
      for (int c = 0; c < 3; ++c) d[c] = uint8_t(Div255(s[c] * a + d[c] * keep));
      d[3] = uint8_t(Div255(a * 255 + d[3] * keep));
    }
  }

  void ResolveSamples(Picture& out) {
    int f = scene.factor, drawn = scene.drawn, size = scene.size;
    uint32_t count = uint32_t(f * f * 4);
#if defined(__SSE2__)
    if (f == 2) {  // the default: a pixel's 16 samples are four runs of 16 bytes
      const __m128i zero = _mm_setzero_si128();
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < size; ++x) {
          __m128i acc = zero;  // four 16-bit lanes per channel group: r g b a r g b a
          for (int j = 0; j < 2; ++j) {
            const uint32_t* row = samples.data() + (size_t(y * 2 + j) * drawn + size_t(x * 2)) * 4;
            for (int k = 0; k < 2; ++k) {
              __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k * 4));
              acc = _mm_add_epi16(acc, _mm_add_epi16(_mm_unpacklo_epi8(s, zero), _mm_unpackhi_epi8(s, zero)));
            }
          }
          alignas(16) uint16_t lanes[8];
          _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
          uint32_t sum[4];
          for (int c = 0; c < 4; ++c) sum[c] = uint32_t(lanes[c]) + lanes[c + 4];
          StoreAverage(sum, count, out.rgba.data() + (size_t(firstRow + y) * size + x) * 4);
        }
      return;
    }
#endif
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < size; ++x) {
        uint32_t sum[4] = {0, 0, 0, 0};
        for (int j = 0; j < f; ++j) {
          const uint8_t* p =
              reinterpret_cast<const uint8_t*>(samples.data() + (size_t(y * f + j) * drawn + size_t(x * f)) * 4);
          for (int s = 0; s < f * 4; ++s, p += 4)
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
        StoreAverage(sum, count, out.rgba.data() + (size_t(firstRow + y) * size + x) * 4);
      }
  }

  // Marks the samples of one triangle of the current element (each sample once, however
  // many of its triangles cover it) and adds their colours up per pixel.
  void CoverShape(const uint32_t index[3], int qBegin, int qEnd) {
    Shade shade = MakeShade(scene, index);
    int f = scene.factor, size = scene.size, rowBase = qBegin / 4;
    uint8_t colour[4];
    std::memcpy(colour, shade.rgba, 4);
    colourRow = -1;
    Scan(scene, index, qBegin, qEnd, [&](int q, int from, int to) {
      int row = q / 4, local = row - rowBase;
      const uint8_t* shaded = shade.flat ? nullptr : ShadeRow(shade, row, from, to);
      size_t pixelRow = size_t(local / f) * size;
      int bitRow = ((local % f) * f) * 4 + (q & 3);
      for (int i = from; i < to; ++i) {
        size_t pixel = pixelRow + size_t(i / f);
        uint64_t bit = uint64_t(1) << (bitRow + (i % f) * 4);
        uint64_t& mask = masks[pixel];
        if (mask & bit) continue;
        if (!mask) touched.push_back(uint32_t(pixel));
        mask |= bit;
        if (shaded) std::memcpy(colour, shaded + size_t(i) * 4, 4);
        uint32_t* sum = sums.data() + pixel * 4;
        uint32_t a = colour[3];
        for (int c = 0; c < 3; ++c) sum[c] += colour[c] * a;
        sum[3] += a;
      }
    });
  }

  // Lays the current element over the band: its coverage of each pixel times its mean
  // colour there, as one layer (premultiplied "over").
  void Composite() {
    float scale = 1.0f / float(scene.factor * scene.factor * 4 * 255);
    for (uint32_t pixel : touched) {
      uint32_t* sum = sums.data() + size_t(pixel) * 4;
      float* p = pixels.data() + size_t(pixel) * 4;
      float alpha = float(sum[3]) * scale, keep = 1.0f - alpha;
      for (int c = 0; c < 3; ++c) p[c] = float(sum[c]) * scale / 255.0f + p[c] * keep;
      p[3] = alpha + p[3] * keep;
      masks[pixel] = 0;
      std::fill(sum, sum + 4, 0u);
    }
    touched.clear();
  }

  void ResolvePixels(Picture& out) {
    int size = scene.size;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < size; ++x) {
        const float* p = pixels.data() + (size_t(y) * size + x) * 4;
        uint8_t* o = out.rgba.data() + (size_t(firstRow + y) * size + x) * 4;
        o[3] = ToByte(p[3]);
        for (int c = 0; c < 3; ++c) o[c] = p[3] > 0 ? ToByte(p[c] / p[3]) : 0;
      }
  }

  const Scene& scene;
  int firstRow = 0, rows = 0;
  std::vector<uint32_t> samples;  // per drawn row, drawn pixel and sample: RGBA8
  uint32_t* target = nullptr;     // where triangles draw: samples, or the open layer's buffer
  std::vector<std::vector<uint32_t>> layerBuffers;  // per open layer, a buffer like samples
  std::vector<size_t> open;       // the open layers (indices into scene.layers), outermost first
  std::vector<float> pixels;      // per output pixel: premultiplied RGBA
  std::vector<uint64_t> masks;    // per output pixel: the current element's samples
  std::vector<uint32_t> sums;     // per output pixel: the current element's colour sums
  std::vector<uint32_t> touched;  // pixels with a mask
  std::vector<uint8_t> colours;   // ShadeRow's colours, RGBA8 per drawn pixel
  int colourRow = -1, colourFrom = 0, colourTo = 0;
};

}  // namespace

void SoftwareRasterizer::Draw(const PreparedPicture& prepared, Compositing compositing, int threads, Picture& out) {
  Scene scene;
  scene.size = prepared.size;
  scene.factor = prepared.supersample;
  scene.drawn = scene.size * scene.factor;
  scene.compositing = compositing;
  const engine::vector::MeshData& mesh = prepared.mesh;
  // The view box fitted into the square, centred; mesh y runs up.
  float extent = prepared.Extent(), scale = float(scene.drawn) / extent;
  float left = prepared.viewX + prepared.viewWidth * 0.5f - extent * 0.5f;
  float top = -(prepared.viewY + prepared.viewHeight * 0.5f) + extent * 0.5f;
  scene.points.reserve(mesh.positions.size());
  for (const engine::Vector3& p : mesh.positions) scene.points.push_back({(p.x - left) * scale, (top - p.y) * scale});
  scene.colors.reserve(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    scene.colors.push_back(i < mesh.colors.size() ? mesh.colors[i].ToRGBA32() : 0xFFFFFFFFu);
  scene.uvs = &mesh.uvs;
  const engine::vector::ImageData& atlas = prepared.gradientAtlas;
  if (prepared.gradients && atlas.width > 0 && atlas.height > 0 &&
      atlas.pixels.size() >= size_t(atlas.width) * size_t(atlas.height) * 4)
    scene.atlas = &atlas;
  scene.indices = &mesh.indices;
  if (compositing == Compositing::Samples && !prepared.layers.empty()) {
    scene.layers = &prepared.layers;
    uint32_t elements = 0;
    for (uint32_t e : prepared.elementOfTriangle) elements = std::max(elements, e + 1);
    scene.alphaScale.assign(elements, 1.0f);
    for (const PreparedPicture::Layer& l : prepared.layers)
      for (uint32_t e = l.firstElement; e < std::min(l.endElement, elements); ++e) scene.alphaScale[e] /= l.opacity;
  }

  size_t triangles = mesh.indices.size() / 3;
  scene.elementOf = &prepared.elementOfTriangle;
  size_t rowBytes = size_t(scene.factor) * size_t(scene.drawn) * 16;  // 4 samples of 4 bytes a drawn pixel
  scene.bandRows = int(std::clamp(kBandBytes / rowBytes, size_t(1), size_t(kBandRows)));
  int bandCount = (scene.size + scene.bandRows - 1) / scene.bandRows;
  scene.bands.resize(size_t(bandCount));
  float bandHeight = float(scene.bandRows * scene.factor);
  for (size_t t = 0; t < triangles; ++t) {
    const uint32_t* index = mesh.indices.data() + t * 3;
    if (index[0] >= scene.points.size() || index[1] >= scene.points.size() || index[2] >= scene.points.size()) continue;
    float lo = scene.points[index[0]].y, hi = lo;
    for (int v = 1; v < 3; ++v) {
      lo = std::min(lo, scene.points[index[v]].y);
      hi = std::max(hi, scene.points[index[v]].y);
    }
    bool finite = true;
    for (int v = 0; v < 3; ++v)
      finite = finite && std::isfinite(scene.points[index[v]].x) && std::isfinite(scene.points[index[v]].y);
    if (!finite || hi < 0 || lo > float(scene.drawn)) continue;  // off the picture
    int first = int(std::max(0.0f, lo) / bandHeight);
    int last = std::min(bandCount - 1, int(std::min(float(scene.drawn), hi) / bandHeight));
    for (int b = first; b <= last; ++b) scene.bands[size_t(b)].push_back(uint32_t(t));
  }

  out.width = out.height = scene.size;
  out.viewWidth = prepared.viewWidth;
  out.viewHeight = prepared.viewHeight;
  out.rgba.assign(size_t(scene.size) * scene.size * 4, 0);
  // Unless told, a thread per four bands: a small picture is not worth more threads.
  int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  int workers = threads > 0 ? threads : std::min(cores, std::max(1, bandCount / 4));
  workers = std::clamp(workers, 1, std::min(bandCount, 64));
  std::atomic<int> next{0};
  auto work = [&] {
    Band band(scene);
    for (int b = next++; b < bandCount; b = next++) band.Draw(b, out);
  };
  std::vector<std::thread> pool;
  for (int w = 1; w < workers; ++w) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

}  // namespace render_tools
