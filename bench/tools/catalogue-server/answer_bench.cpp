// The answers of a 10,000-artwork catalogue: how long loading (reading, checking,
// building and compressing every answer) takes, what each compression level costs and
// saves on the biggest answer (the measurement behind the default levels), and how
// long serving the `latest` answer takes once it is made.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "bench/tools/catalogue-server/big_catalogue.h"
#include "tools/catalogue-server/answer_set.h"
#include "tools/catalogue-server/body_compressor.h"
#include "tools/catalogue-server/catalogue.h"
#include "tools/catalogue-server/catalogue_server.h"

namespace {

constexpr int kArtworks = 10000;
const std::string kBase = "https://127.0.0.1:8443/catalogue/files/";

// Owns a temporary folder holding the generated catalogue and the TLS files the server benchmark
// needs. Setup failures abort the process, since the benchmarks below depend on both.
struct Fixture {
  std::string folder, certs;
  Fixture() {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/numbrush-serve-bench-XXXXXX";
    folder = mkdtemp(pattern);
    certs = folder + "/certs";
    std::string error;
    // 10,000 artworks at 200 per category make 50 categories.
    if (!servebench::BigCatalogue::Make(folder + "/catalogue", kArtworks, 200, error)) {
      std::fprintf(stderr, "bench: %s\n", error.c_str());
      std::abort();
    }
    std::string command = std::string(NUMBRUSH_SOURCE_DIR) + "/scripts/make-certs.sh " + certs + " >/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
  }
  ~Fixture() {
    // The error_code overload reports failure without throwing, as an exception leaving a
    // destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string Catalogue() const { return folder + "/catalogue"; }
};

Fixture& Shared() {
  // Built on the first call and shared by later ones, then removed when the process exits
  // normally.
  static Fixture fixture;
  return fixture;
}

const std::string& Latest() {
  static const std::string latest = [] {
    std::string error;
    auto cat = catalogue::Catalogue::Load(Shared().Catalogue(), error);
    // The text is returned by value, so it outlives `cat`, which goes out of scope with the
    // lambda.
    return *cat->Answer("latest", kBase);
  }();
  return latest;
}

void BM_LoadCatalogue(benchmark::State& state) {
  catalogue::AnswerSet::Settings settings;
  size_t bytes = 0, answers = 0;
  for (auto _ : state) {
    std::string error;
    auto cat = catalogue::Catalogue::Load(Shared().Catalogue(), error);
    auto set = catalogue::AnswerSet::Build(*cat, kBase, settings);
    // Overwritten on each pass, so the counters describe the last set built.
    bytes = set->Bytes();
    answers = set->Count();
  }
  state.counters["answers"] = static_cast<double>(answers);
  state.counters["held_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["latest_MB"] = static_cast<double>(Latest().size()) / 1e6;
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond)->Iterations(3);

void Compressed(benchmark::State& state, bool brotli) {
  // Fetched before the loop, so loading the catalogue isn't counted as compression time.
  const std::string& text = Latest();
  int level = static_cast<int>(state.range(0));
  size_t size = 0;
  for (auto _ : state) {
    std::string out = brotli ? catalogue::BodyCompressor::Brotli(text, level) : catalogue::BodyCompressor::Gzip(text, level);
    size = out.size();
  }
  // Counts input bytes, so the reported speed is uncompressed text per second and levels can be
  // compared directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  // Input over output: 5,000 bytes squeezed to 500 give 10, so higher means smaller.
  state.counters["ratio"] = static_cast<double>(text.size()) / static_cast<double>(size);
  state.counters["out_KB"] = static_cast<double>(size) / 1e3;
}
void BM_BrotliLatest(benchmark::State& state) { Compressed(state, true); }
void BM_GzipLatest(benchmark::State& state) { Compressed(state, false); }
BENCHMARK(BM_BrotliLatest)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(7)->Arg(9)->Iterations(2);
// Level 11 is Brotli's highest and slowest quality, so it runs once where the other levels run
// twice.
BENCHMARK(BM_BrotliLatest)->Unit(benchmark::kMillisecond)->Arg(11)->Iterations(1);
BENCHMARK(BM_GzipLatest)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(6)->Arg(9)->Iterations(2);

// One kept-alive TLS connection asking for `latest` again and again.
void BM_ServeLatest(benchmark::State& state) {
  const char* encodings[] = {"identity", "gzip", "br"};
  // The argument indexes this table, so the registered values must stay within 0 to 2.
  const char* accept = encodings[state.range(0)];
  catalogue::CatalogueServer server;
  catalogue::CatalogueServer::Options options;
  options.catalogueFolder = Shared().Catalogue();
  options.certificateFile = Shared().certs + "/server.pem";
  options.keyFile = Shared().certs + "/server.key";
  std::string error;
  if (!server.Start(options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  httplib::Client client(server.Origin());
  // Verification is on, so the handshake succeeds only if the server's certificate chains to this
  // CA file from the fixture.
  client.set_ca_cert_path((Shared().certs + "/ca.pem").c_str());
  client.enable_server_certificate_verification(true);
  // Reusing the connection leaves the TLS handshake to the first request instead of adding it to
  // each one.
  client.set_keep_alive(true);
  // Leaves the body as received, so body_KB shows the encoded size and the client's unpacking
  // stays out of the timing.
  client.set_decompress(false);
  size_t bytes = 0;
  for (auto _ : state) {
    auto result = client.Get("/catalogue/api.php?latest", {{"Accept-Encoding", accept}});
    if (!result || result->status != 200) {
      state.SkipWithError("no answer");
      // A range-for benchmark loop has to be left explicitly after SkipWithError. Using break
      // instead of return still reaches server.Stop() below.
      break;
    }
    bytes = result->body.size();
  }
  state.SetLabel(accept);
  state.counters["body_KB"] = static_cast<double>(bytes) / 1e3;
  server.Stop();
}
BENCHMARK(BM_ServeLatest)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
