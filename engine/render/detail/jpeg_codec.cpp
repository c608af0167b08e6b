// JPEG decoding through libjpeg(-turbo). Errors long-jump back to the decoder, so
// the function that calls setjmp keeps no C++ objects of its own: everything it
// fills lives behind pointers owned by its caller.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "engine/render/detail/image_formats.h"

namespace engine::render::detail {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
  jpeg_progress_mgr progress;  // counts the scans (see kMaxScans)
};

// Takes the place of libjpeg's own error_exit, which would end the process. It must not return, so
// it formats the text into message and jumps back into Run.
void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// libjpeg passes level -1 for warnings and 0 or more for trace messages. Decoding goes on after
// the flag is set; DecodeJpeg looks at it once Run is back.
void OnMessage(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  // A picture that ends early is decoded with grey filling by libjpeg; we refuse it.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

// A hostile progressive JPEG can ask for thousands of scans over the whole picture
// (seconds of work from a few kilobytes), and a progressive one keeps every coefficient
// of the whole picture while it decodes, whatever the output size. Both are bounded:
// more scans than this are refused, as libjpeg-turbo's own tools do.
constexpr int kMaxScans = 500;
// libjpeg's working memory (coefficients, rows); above it the decode fails cleanly
// ("backing store not supported") instead of growing. A baseline picture needs a few
// rows; a progressive 4096 x 4096 colour picture about 100 MB.
constexpr long kMaxWorkingBytes = 160L * 1024 * 1024;

void OnProgress(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans; refused as a hostile picture",
                  kMaxScans);
    std::longjmp(errors->jump, 1);
  }
}

enum class Stage { Ok, Failed, TooLarge };

// Decodes into *out; *width and *height are set once the header is read.
// With fitWidth and fitHeight above 0 libjpeg decodes at the smallest of 1/8, 1/4, 1/2
// and the full size that still covers the fit, so the full picture is never held.
Stage Run(const uint8_t* data, size_t size, const ImageLimits* limits, bool headerOnly, DecodedImage* out,
          ErrorManager* errors, jpeg_decompress_struct* info, int fitWidth = 0, int fitHeight = 0) {
  info->err = jpeg_std_error(&errors->base);
  errors->base.error_exit = OnError;
  errors->base.emit_message = OnMessage;
  if (setjmp(errors->jump)) {
    jpeg_destroy_decompress(info);
    return Stage::Failed;
  }
  jpeg_create_decompress(info);
  info->mem->max_memory_to_use = kMaxWorkingBytes;
  errors->progress.progress_monitor = OnProgress;
  info->progress = &errors->progress;
  jpeg_mem_src(info, data, static_cast<unsigned long>(size));
  jpeg_read_header(info, TRUE);
  out->width = static_cast<int>(info->image_width);
  out->height = static_cast<int>(info->image_height);
  out->channels = 3;
  unsigned long long w = info->image_width, h = info->image_height;
  if (w > static_cast<unsigned long long>(limits->maxWidth) || h > static_cast<unsigned long long>(limits->maxHeight) ||
      w * h > static_cast<unsigned long long>(limits->maxPixels)) {
    jpeg_destroy_decompress(info);
    return Stage::TooLarge;
  }
  if (headerOnly) {
    jpeg_destroy_decompress(info);
    return Stage::Ok;
  }
  info->out_color_space = JCS_RGB;
  if (fitWidth > 0 && fitHeight > 0) {
    double factor = std::min({1.0, double(fitWidth) / double(w), double(fitHeight) / double(h)});
    unsigned denom = 1;
    while (denom < 8 && double(w) / (denom * 2) >= double(w) * factor && double(h) / (denom * 2) >= double(h) * factor)
      denom *= 2;
    info->scale_num = 1;
    info->scale_denom = denom;
  }
  jpeg_start_decompress(info);
  out->width = static_cast<int>(info->output_width);
  out->height = static_cast<int>(info->output_height);
  size_t stride = static_cast<size_t>(info->output_width) * 3;
  out->pixels.resize(stride * info->output_height);
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = out->pixels.data() + stride * info->output_scanline;
    jpeg_read_scanlines(info, &row, 1);
  }
  jpeg_finish_decompress(info);
  jpeg_destroy_decompress(info);
  return Stage::Ok;
}

}  // namespace

bool IsJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

ImageDecodeResult DecodeJpeg(std::span<const uint8_t> bytes, const ImageLimits& limits, bool headerOnly) {
  return DecodeJpegToFit(bytes, limits, headerOnly, 0, 0);
}

ImageDecodeResult DecodeJpegToFit(std::span<const uint8_t> bytes, const ImageLimits& limits, bool headerOnly,
                                  int fitWidth, int fitHeight) {
  ImageDecodeResult result;
  ErrorManager errors{};
  jpeg_decompress_struct info{};
  Stage stage =
      Run(bytes.data(), bytes.size(), &limits, headerOnly, &result.image, &errors, &info, fitWidth, fitHeight);
  if (stage == Stage::TooLarge) {
    WithinLimits(static_cast<unsigned>(result.image.width), static_cast<unsigned>(result.image.height), limits,
                 result);
    result.image.pixels.clear();
    return result;
  }
  if (stage == Stage::Failed || errors.truncated) {
    result.error = ImageError::Corrupt;
    result.message = stage == Stage::Failed ? std::string("bad JPEG data: ") + errors.message
                                            : std::string("truncated JPEG data");
    result.image = DecodedImage();
  }
  return result;
}

}  // namespace engine::render::detail
