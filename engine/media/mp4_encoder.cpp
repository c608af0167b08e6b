/*
 * Encodes RGB frames to an MP4 held in memory. Begin sets up encoder, muxer and colour converter,
 * AddFrame converts and submits one picture at a time, and Finish flushes the encoder and returns
 * the bytes. All three share a State that exists only between a successful Begin and the next
 * Finish or Begin. Packets pass from encoder to muxer in Drain, after each frame and again at the
 * end.
 */
#include "engine/media/mp4_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "engine/media/detail/memory_io.h"

namespace engine {

// Owns the FFmpeg objects of one encode. The destructor body runs before io is destroyed, so the
// I/O context outlives the format context that points to it.
struct Mp4Encoder::State {
  media::detail::MemoryIo io;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* scale = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int64_t nextPts = 0;
  bool headerWritten = false;

  ~State() {
    if (packet) av_packet_free(&packet);
    if (frame) av_frame_free(&frame);
    if (scale) sws_freeContext(scale);
    if (codec) avcodec_free_context(&codec);
    if (format) avformat_free_context(format);
  }

  // Moves every packet the encoder has ready into the file.
  bool Drain(std::string& error) {
    while (true) {
      int got = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder wants more input and EOF that it is fully flushed; neither is a
      // failure.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) {
        error = "the encoder failed";
        return false;
      }
      // Each frame lasts one tick; without it the muxer gives the last frame no time and
      // players (and the edit list) drop it.
      if (packet->duration == 0) packet->duration = 1;
      // The muxer may change the stream's time base when the header is written. At 30 fps with a
      // stream base of 1/15360, pts 1 becomes 512.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      int written = av_interleaved_write_frame(format, packet);
      av_packet_unref(packet);
      if (written < 0) {
        error = "the MP4 muxer failed";
        return false;
      }
    }
  }
};

namespace {

// libx264 first (Debian's libavcodec links it), then any H.264 encoder, then MPEG-4.
const AVCodec* FindEncoder() {
  if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264")) return x264;
  if (const AVCodec* h264 = avcodec_find_encoder(AV_CODEC_ID_H264)) return h264;
  return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

}  // namespace

Mp4Encoder::Mp4Encoder() = default;
Mp4Encoder::~Mp4Encoder() = default;

bool Mp4Encoder::Begin(int width, int height, int fps) {
  state.reset();
  error.clear();
  // YUV420P halves the colour planes in both directions, so 1280x720 carries 640x360 colour
  // samples and odd sizes would not divide.
  if (width <= 0 || height <= 0 || width % 2 || height % 2 || fps <= 0) {
    error = "a video needs an even width and height and a positive frame rate";
    return false;
  }
  av_log_set_level(AV_LOG_ERROR);
  // Built in a local and moved to state only at the end, so each early return frees the partial
  // setup and leaves the encoder not begun.
  auto s = std::make_unique<State>();
  const AVCodec* encoder = FindEncoder();
  if (!encoder) {
    error = "this FFmpeg has no H.264 (or MPEG-4) encoder";
    return false;
  }
  codec = encoder->name;
  if (avformat_alloc_output_context2(&s->format, nullptr, "mp4", nullptr) < 0 || !s->format || !s->io.Context()) {
    error = "no MP4 muxer";
    return false;
  }
  s->format->pb = s->io.Context();
  // Tells FFmpeg that the caller owns pb, so it does not close it.
  s->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  s->codec = avcodec_alloc_context3(encoder);
  s->codec->width = width;
  s->codec->height = height;
  s->codec->time_base = AVRational{1, fps};
  s->codec->framerate = AVRational{fps, 1};
  s->codec->pix_fmt = AV_PIX_FMT_YUV420P;
  // A keyframe at least every two seconds: 60 frames at 30 fps.
  s->codec->gop_size = fps * 2;
  s->codec->max_b_frames = 0;  // every frame decodes in order: a short clip gains little from B-frames
  s->codec->thread_count = 2;
  // MP4 keeps the codec's setup data in the file header, not in the stream; the flag must be set
  // before the encoder opens.
  if (s->format->oformat->flags & AVFMT_GLOBALHEADER) s->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // libx264 aims at constant quality through its private options; other encoders get a fixed
  // target of 2 Mbit/s.
  if (codec == "libx264") {
    av_opt_set(s->codec->priv_data, "preset", "veryfast", 0);
    av_opt_set(s->codec->priv_data, "crf", "23", 0);
  } else {
    s->codec->bit_rate = 2'000'000;
  }
  if (avcodec_open2(s->codec, encoder, nullptr) < 0) {
    error = "the " + codec + " encoder does not open";
    return false;
  }
  s->stream = avformat_new_stream(s->format, nullptr);
  // Must follow avcodec_open2, which fills in the setup data copied here.
  if (!s->stream || avcodec_parameters_from_context(s->stream->codecpar, s->codec) < 0) {
    error = "no video stream";
    return false;
  }
  s->stream->time_base = s->codec->time_base;
  if (avformat_write_header(s->format, nullptr) < 0) {
    error = "the MP4 header cannot be written";
    return false;
  }
  s->headerWritten = true;
  // Source and target sizes match, so this only converts the pixel format.
  s->scale = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                            nullptr, nullptr);
  s->frame = av_frame_alloc();
  s->packet = av_packet_alloc();
  if (!s->scale || !s->frame || !s->packet) {
    error = "out of memory";
    return false;
  }
  s->frame->format = AV_PIX_FMT_YUV420P;
  s->frame->width = width;
  s->frame->height = height;
  if (av_frame_get_buffer(s->frame, 0) < 0) {
    error = "out of memory";
    return false;
  }
  state = std::move(s);
  return true;
}

bool Mp4Encoder::AddFrame(const RgbFrame& picture) {
  if (!state) return false;
  State& s = *state;
  // The conversion reads height rows of width * 3 bytes, so the buffer must match exactly: 640x480
  // needs 921600 bytes.
  if (picture.width != s.codec->width || picture.height != s.codec->height ||
      picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3) {
    error = "a frame is not the video's size";
    return false;
  }
  // The encoder may still hold the previous picture's buffer; this gives the frame a new one in
  // that case, so the old picture is not overwritten.
  if (av_frame_make_writable(s.frame) < 0) return false;
  const uint8_t* source[1] = {picture.rgb.data()};
  int stride[1] = {picture.width * 3};
  sws_scale(s.scale, source, stride, 0, picture.height, s.frame->data, s.frame->linesize);
  // Counts in units of 1/fps: at 30 fps, pts 45 is shown at 1.5 seconds.
  s.frame->pts = s.nextPts++;
  if (avcodec_send_frame(s.codec, s.frame) < 0) {
    error = "the encoder refused a frame";
    return false;
  }
  return s.Drain(error);
}

std::optional<std::vector<uint8_t>> Mp4Encoder::Finish() {
  if (!state) return std::nullopt;
  State& s = *state;
  // The null frame starts the flush, Drain then writes the remaining packets, and the trailer must
  // come last. A failed step skips the others.
  bool ok = avcodec_send_frame(s.codec, nullptr) >= 0 && s.Drain(error) && av_write_trailer(s.format) == 0;
  // Pushes what is left in the I/O buffer into Bytes() before they are moved out; the reset below
  // destroys io.
  if (ok) avio_flush(s.io.Context());
  std::vector<uint8_t> bytes = ok ? std::move(s.io.Bytes()) : std::vector<uint8_t>();
  state.reset();
  if (!ok) {
    // Drain sets its own message, but a refused flush or a failed trailer does not.
    if (error.empty()) error = "the MP4 file cannot be finished";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace engine
