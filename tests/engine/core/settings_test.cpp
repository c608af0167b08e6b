/*
 * Checks the engine's small value helpers: settings lookup, indexed formatting, random numbers and
 * Base64. Settings and the random seed are static state shared by the whole process, so the
 * settings test clears the store at both ends and the random test sets its seed before each
 * sequence it compares.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/string_format.h"

namespace {

TEST(Settings, FileValuesFlattenAndEnvironmentOverrides) {
  auto path = std::filesystem::temp_directory_path() / ("numbrush_settings_test_" + std::to_string(::getpid()) + ".json");
  std::ofstream(path) << R"({"server": {"host": "example.org", "port": 8443}, "net": {"caFile": "a.pem"}, "flag": true})";
  engine::Settings::Clear();
  ASSERT_TRUE(engine::Settings::LoadFile(path.string()));
  EXPECT_EQ(engine::Settings::GetString("server.host"), "example.org");
  EXPECT_EQ(engine::Settings::GetInt("server.port", 0), 8443);
  EXPECT_TRUE(engine::Settings::GetBool("flag", false));
  // The dot turns into an underscore, letters become upper case and a fixed prefix is added.
  EXPECT_EQ(engine::Settings::EnvironmentName("net.caFile"), "NUMBRUSH_NET_CAFILE");
  // Set after the file was loaded, so the environment is consulted at lookup and wins over the
  // stored value.
  setenv("NUMBRUSH_NET_CAFILE", "b.pem", 1);
  EXPECT_EQ(engine::Settings::GetString("net.caFile"), "b.pem");
  unsetenv("NUMBRUSH_NET_CAFILE");

  engine::LogCapture log;
  // A leading number is not enough: "12x" gives the caller's default with a warning, not 12.
  engine::Settings::Set("bad", "12x");
  EXPECT_EQ(engine::Settings::GetInt("bad", 7), 7);
  EXPECT_EQ(engine::Settings::GetFloat("bad", 1.5), 1.5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "bad"));
  // Valid JSON, but settings need named values, so an array at the top is refused.
  std::ofstream(path) << "[1, 2]";
  EXPECT_FALSE(engine::Settings::LoadFile(path.string()));
  std::filesystem::remove(path);
  engine::Settings::Clear();
}

TEST(Format, IndexedPlaceholders) {
  EXPECT_EQ(engine::Format("[Gallery] Success: {0}, Path: {1}", true, "/x"), "[Gallery] Success: 1, Path: /x");
  // Indexes may come in any order, doubled braces give single ones, and {2} stays as written
  // because there are just two arguments.
  EXPECT_EQ(engine::Format("{1}{0}{{}}{2}", "a", 2), "2a{}{2}");
}

TEST(Random, SeededDrawsRepeatAndRangesHold) {
  engine::Random::SetSeed(42);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(engine::Random::Range(0, 5));
  engine::Random::SetSeed(42);
  for (int i = 0; i < 20; ++i) {
    int v = engine::Random::Range(0, 5);
    EXPECT_EQ(v, first[i]);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 5);
  }
  // An empty range returns its bound, although the upper bound is otherwise excluded.
  EXPECT_EQ(engine::Random::Range(3, 3), 3);
  uint8_t a[32] = {}, b[32] = {};
  engine::Random::StrongBytes(a, sizeof a);
  engine::Random::StrongBytes(b, sizeof b);
  // Both buffers start as zeros, so a call that wrote nothing would leave them equal.
  EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
}

}  // namespace

#include "engine/core/base64.h"

namespace {

TEST(Base64, RoundTripsEveryLengthAndRejectsForeignText) {
  std::vector<uint8_t> bytes;
  // Lengths 0 to 19 cover each remainder modulo 3, and so text with no, one and two padding
  // characters.
  for (int n = 0; n < 20; ++n) {
    std::string text = engine::Base64::Encode(bytes);
    EXPECT_EQ(text.size() % 4, 0u);
    auto back = engine::Base64::Decode(text);
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(*back, bytes);
    bytes.push_back(static_cast<uint8_t>(n * 37 + 250));
  }
  EXPECT_EQ(engine::Base64::Encode(std::vector<uint8_t>{'M', 'a'}), "TWE=");
  EXPECT_EQ(*engine::Base64::Decode("TW\nE"), (std::vector<uint8_t>{'M', 'a'}));  // no padding, a line break
  EXPECT_FALSE(engine::Base64::Decode("TWE*"));
  // Data after padding is refused.
  EXPECT_FALSE(engine::Base64::Decode("TWE=QQ"));
  // One character carries 6 bits, too few for a byte.
  EXPECT_FALSE(engine::Base64::Decode("T"));
}

}  // namespace
