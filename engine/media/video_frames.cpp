/*
 * Decodes a whole MP4 or WebP file held in memory into a list of RGB frames. For MP4, libavformat
 * splits the bytes into packets, the chosen video stream's packets go through a libavcodec
 * decoder, and swscale turns each decoded frame into RGB. For WebP, libwebp's animation decoder
 * composes each frame on a canvas, from which the colour bytes are copied without alpha. No state
 * is kept between calls; a file that does not open gives nothing, with the reason in detail when
 * the caller passed one.
 */
#include "engine/media/video_frames.h"

#include <webp/demux.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "engine/media/detail/memory_io.h"

namespace engine {

namespace {

std::optional<VideoFrames::Video> Fail(std::string* detail, const char* why) {
  if (detail) *detail = why;
  return std::nullopt;
}

// Converts a decoded frame to RGB.
RgbFrame ToRgb(const AVFrame* frame) {
  RgbFrame out{frame->width, frame->height, std::vector<uint8_t>(static_cast<size_t>(frame->width) * frame->height * 3)};
  SwsContext* scale = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr,
                                     nullptr);
  // Without a converter the picture keeps its size but stays black, because the buffer was created
  // zeroed.
  if (!scale) return out;
  uint8_t* target[1] = {out.rgb.data()};
  int stride[1] = {frame->width * 3};
  sws_scale(scale, frame->data, frame->linesize, 0, frame->height, target, stride);
  sws_freeContext(scale);
  return out;
}

}  // namespace

std::optional<VideoFrames::Video> VideoFrames::ReadMp4(const std::vector<uint8_t>& bytes, std::string* detail) {
  media::detail::MemoryIo io(bytes);
  AVFormatContext* format = avformat_alloc_context();
  if (!format || !io.Context()) return Fail(detail, "out of memory");
  format->pb = io.Context();
  // Marks the I/O context as the caller's, so closing the input leaves it to io, which is declared
  // first and so outlives the format context.
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // A failed open frees the format context itself, so this return has nothing left to close.
  if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return Fail(detail, "not a video file");
  std::optional<Video> video;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const AVCodec* decoder = nullptr;
  int stream = -1;
  if (avformat_find_stream_info(format, nullptr) >= 0)
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (stream >= 0 && decoder && (codec = avcodec_alloc_context3(decoder)) &&
      avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0 &&
      avcodec_open2(codec, decoder, nullptr) >= 0) {
    video.emplace();
    video->codec = decoder->name;
    // One packet may yield no frame, one or several, so this reads until the decoder asks for more
    // input or reports its end.
    auto receive = [&] {
      while (avcodec_receive_frame(codec, frame) >= 0) video->frames.push_back(ToRgb(frame));
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0) receive();
      av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input is over. It then releases the frames it held
    // back for reordering, which would otherwise be missing from the end.
    avcodec_send_packet(codec, nullptr);
    receive();
  } else if (detail) {
    *detail = "no video stream that decodes";
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  if (codec) avcodec_free_context(&codec);
  avformat_close_input(&format);
  return video;
}

std::optional<VideoFrames::Video> VideoFrames::ReadWebp(const std::vector<uint8_t>& bytes, std::string* detail) {
  WebPData data{bytes.data(), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return Fail(detail, "libwebp does not match its headers");
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (!decoder) return Fail(detail, "not a WebP file");
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder, &info);
  Video video;
  video.codec = "webp";
  int last = 0;
  while (WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder, &canvas, &timestamp)) break;
    RgbFrame frame{static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height), {}};
    size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    frame.rgb.resize(pixels * 3);
    // Four canvas bytes become three: pixel 2 reads canvas bytes 8 to 10 into rgb bytes 6 to 8,
    // skipping alpha at 11. The canvas belongs to the decoder and is reused for the next frame,
    // hence the copy.
    for (size_t i = 0; i < pixels; ++i)
      for (int c = 0; c < 3; ++c) frame.rgb[i * 3 + c] = canvas[i * 4 + c];
    video.frames.push_back(std::move(frame));
    // libwebp reports when a frame ends, not how long it lasts: timestamps 40 and 100 give
    // durations 40 and 60.
    video.durationsMs.push_back(timestamp - last);
    last = timestamp;
  }
  WebPAnimDecoderDelete(decoder);
  return video;
}

}  // namespace engine
