/*
 * Builds an animated WebP in memory from RGB frames, with libwebp's animation encoder behind a
 * private State. Begin creates the encoder, AddFrame places each picture at a running timestamp in
 * milliseconds, and Finish closes the timeline, copies out the bytes and drops the State. Without
 * a State, AddFrame and Finish fail at once, so each animation needs its own successful Begin.
 */
#include "engine/media/webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

namespace engine {

struct WebpAnimation::State {
  WebPAnimEncoder* encoder = nullptr;
  WebPConfig config;
  int width = 0;
  int height = 0;
  int timestamp = 0;
  ~State() {
    if (encoder) WebPAnimEncoderDelete(encoder);
  }
};

WebpAnimation::WebpAnimation() = default;
WebpAnimation::~WebpAnimation() = default;

bool WebpAnimation::Begin(int width, int height, float quality) {
  // Any unfinished animation is dropped first, and the new State is stored only once its encoder
  // exists, so a failed Begin leaves none behind.
  state.reset();
  error.clear();
  auto s = std::make_unique<State>();
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&s->config)) {
    error = "libwebp does not match its headers";
    return false;
  }
  // Key frames now and then keep a long animation quick to seek; method 1 keeps a few
  // hundred frames of 756 x 756 within seconds.
  options.kmin = 9;
  options.kmax = 17;
  s->config.quality = quality;
  s->config.method = 1;
  s->encoder = WebPAnimEncoderNew(width, height, &options);
  if (!s->encoder) {
    error = "the WebP animation encoder does not start";
    return false;
  }
  s->width = width;
  s->height = height;
  state = std::move(s);
  return true;
}

bool WebpAnimation::AddFrame(const RgbFrame& frame, int durationMs) {
  if (!state) return false;
  State& s = *state;
  if (frame.width != s.width || frame.height != s.height ||
      frame.rgb.size() != static_cast<size_t>(frame.width) * frame.height * 3) {
    error = "a frame is not the animation's size";
    return false;
  }
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return false;
  picture.width = frame.width;
  picture.height = frame.height;
  picture.use_argb = 1;
  bool ok = WebPPictureImportRGB(&picture, frame.rgb.data(), frame.width * 3) &&
            WebPAnimEncoderAdd(s.encoder, &picture, s.timestamp, &s.config);
  WebPPictureFree(&picture);
  if (!ok) {
    error = std::string("a frame cannot be encoded: ") + WebPAnimEncoderGetError(s.encoder);
    return false;
  }
  // A frame is added at its start time, so its duration only moves the next start: durations 40
  // and 60 give starts 0 and 40, and an end at 100.
  s.timestamp += durationMs;
  return true;
}

std::optional<std::vector<uint8_t>> WebpAnimation::Finish() {
  if (!state) return std::nullopt;
  State& s = *state;
  WebPData data;
  WebPDataInit(&data);
  // The null picture marks the end of the timeline; its timestamp is what gives the last frame its
  // duration.
  bool ok = WebPAnimEncoderAdd(s.encoder, nullptr, s.timestamp, nullptr) && WebPAnimEncoderAssemble(s.encoder, &data);
  // The error text belongs to the encoder, so it is copied before the State is reset.
  if (!ok) error = std::string("the animation cannot be assembled: ") + WebPAnimEncoderGetError(s.encoder);
  std::vector<uint8_t> bytes = ok ? std::vector<uint8_t>(data.bytes, data.bytes + data.size) : std::vector<uint8_t>();
  WebPDataClear(&data);
  state.reset();
  if (!ok) return std::nullopt;
  return bytes;
}

}  // namespace engine
