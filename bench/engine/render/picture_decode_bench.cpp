// Peak memory of decoding one 8192 x 8192 picture (PNG and JPEG) whole, as the codec
// did for every picture, and to the 1024-pixel cap it is shown at (DecodeToFit). Each
// figure is taken in a forked child, so one decode's peak does not hide the next.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

#include "engine/render/image_codec.h"

namespace {

constexpr int kSide = 8192;
constexpr int kShownSide = 1024;

double StatusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
  return 0;
}

// A soft gradient, as a photograph-like catalogue picture compresses.
std::vector<uint8_t> Gradient(int side) {
  std::vector<uint8_t> rgb(static_cast<size_t>(side) * side * 3);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      uint8_t* p = rgb.data() + (static_cast<size_t>(y) * side + x) * 3;
      p[0] = static_cast<uint8_t>(x * 255 / side);
      p[1] = static_cast<uint8_t>(y * 255 / side);
      p[2] = 128;
    }
  return rgb;
}

std::vector<uint8_t> Jpeg(const std::vector<uint8_t>& rgb, int side) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = info.image_height = static_cast<unsigned>(side);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 85, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + static_cast<size_t>(info.next_scanline) * side * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return out;
}

// The peak resident memory a decode adds, measured in a child process.
double DecodePeakMegabytes(const std::vector<uint8_t>& bytes, bool fit) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    double before = StatusMegabytes("VmHWM:");
    engine::ImageDecodeResult result =
        fit ? engine::ImageCodec::DecodeToFit(bytes, kShownSide, kShownSide) : engine::ImageCodec::Decode(bytes);
    double grown = result.Ok() ? StatusMegabytes("VmHWM:") - before : -1;
    ssize_t written = write(pipeEnds[1], &grown, sizeof grown);
    _exit(written == sizeof grown ? 0 : 1);
  }
  close(pipeEnds[1]);
  double grown = -1;
  if (read(pipeEnds[0], &grown, sizeof grown) != sizeof grown) grown = -1;
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  return grown;
}

void BM_DecodeLargePicturePeak(benchmark::State& state) {
  bool jpeg = state.range(0) == 1;
  bool fit = state.range(1) == 1;
  std::vector<uint8_t> rgb = Gradient(kSide);
  std::vector<uint8_t> bytes = jpeg ? Jpeg(rgb, kSide) : engine::ImageCodec::EncodePng(rgb, kSide, kSide, 3);
  std::vector<uint8_t>().swap(rgb);
  double peak = 0;
  for (auto _ : state) peak = DecodePeakMegabytes(bytes, fit);
  state.SetLabel(std::string(jpeg ? "JPEG" : "PNG") + (fit ? " to 1024 px" : " whole"));
  state.counters["peak_added_MB"] = peak;
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DecodeLargePicturePeak)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
