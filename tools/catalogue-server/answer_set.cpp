/*
 * Turns the query words of a catalogue into ready response bodies, each with an entity tag and,
 * where they pay, gzip and brotli copies. Build does the encoding on several threads and hands the
 * set out as const, so later lookups need no lock. A request goes through Find for the answer,
 * Choose for the encoding, then Body and ETag for the bytes and the tag of that encoding.
 */
#include "tools/catalogue-server/answer_set.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "tools/catalogue-server/body_compressor.h"
#include "tools/catalogue-server/catalogue.h"

namespace catalogue {
namespace {

constexpr size_t kSmallestCompressed = 256;  // below this the headers cost more than is saved
constexpr std::string_view kCategoryPrefixes[] = {"cat_id=", "story_cat_id=", "freestyle_cat_id="};

// Joins a hash of the bytes with their length in hex, so a body of 300 bytes has a tag that ends
// in -12c before the closing quote.
std::string QuotedHash(std::string_view bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "\"%016zx-%zx\"", std::hash<std::string_view>{}(bytes), bytes.size());
  return text;
}

AnswerSet::Answer Encode(std::string text, const AnswerSet::Settings& settings) {
  AnswerSet::Answer answer;
  answer.etag = QuotedHash(text);
  if (text.size() >= kSmallestCompressed) {
    answer.gzip = BodyCompressor::Gzip(text, settings.gzipLevel);
    answer.brotli = BodyCompressor::Brotli(text, settings.brotliQuality);
    // An empty copy is what Choose and Body read as "not available". A compressor that failed has
    // returned an empty string already, so both cases end up alike.
    if (answer.gzip.size() >= text.size()) answer.gzip.clear();
    if (answer.brotli.size() >= text.size()) answer.brotli.clear();
  }
  answer.identity = std::move(text);
  return answer;
}

// The q value that a header gives a coding, 0 when it is absent or refused.
double Quality(std::string_view header, std::string_view coding) {
  // Given "gzip;q=0.5, *;q=0.1", asking for gzip returns 0.5 at once, and asking for br gives 0.1
  // from the star.
  double best = 0;
  while (!header.empty()) {
    size_t comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    // The header moves past this item before the item is judged, so the continue below cannot meet
    // the same item again.
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    size_t semi = item.find(';');
    std::string_view name = item.substr(0, semi);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name != coding && name != "*") continue;
    double q = 1;
    if (semi != std::string_view::npos) {
      std::string_view params = item.substr(semi + 1);
      size_t at = params.find("q=");
      if (at != std::string_view::npos) q = std::atof(std::string(params.substr(at + 2)).c_str());
    }
    if (name == coding) return q;  // an exact entry wins over "*"
    best = q;
  }
  return best;
}

}  // namespace

// Falls back to the plain bytes when the copy asked for is empty. The caller should pass what
// Choose returned for this answer, or the encoding it announces may not fit the bytes.
const std::string& AnswerSet::Answer::Body(Encoding encoding) const {
  if (encoding == Encoding::Brotli && !brotli.empty()) return brotli;
  if (encoding == Encoding::Gzip && !gzip.empty()) return gzip;
  return identity;
}

std::string AnswerSet::Answer::ETag(Encoding encoding) const {
  if (encoding == Encoding::Identity) return etag;
  std::string tagged = etag;
  // The suffix goes in before the closing quote: "ab-12" becomes "ab-12-br".
  tagged.insert(tagged.size() - 1, encoding == Encoding::Brotli ? "-br" : "-gz");
  return tagged;
}

std::shared_ptr<const AnswerSet> AnswerSet::Build(const Catalogue& catalogue, const std::string& fileBase,
                                                  const Settings& settings) {
  auto set = std::make_shared<AnswerSet>();
  std::vector<std::string> words = catalogue.QueryWords();
  std::vector<Answer> built(words.size());
  // The big lists dominate; the words are taken from a shared counter so no thread
  // waits on a fixed share.
  std::atomic<size_t> nextWord{0};
  auto work = [&] {
    // Each thread claims an index in one atomic step and writes just that element of a vector
    // sized beforehand, so the results need no lock.
    for (size_t i = nextWord++; i < words.size(); i = nextWord++)
      built[i] = Encode(catalogue.Answer(words[i], fileBase).value_or(""), settings);
  };
  int threads = settings.threads > 0 ? settings.threads : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0, which becomes 1; more threads than words would have nothing
  // to do.
  threads = std::clamp(threads, 1, static_cast<int>(std::max<size_t>(words.size(), 1)));
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread does its share as well.
  for (int i = 1; i < threads; ++i) pool.emplace_back(work);
  work();
  for (std::thread& thread : pool) thread.join();
  for (size_t i = 0; i < words.size(); ++i) set->answers.emplace(words[i], std::move(built[i]));
  // A cid has at least one digit, so the bare prefix matches no category and gives the empty list
  // that Find hands out for unknown ones.
  set->empty = Encode(catalogue.Answer("cat_id=", fileBase).value_or(""), settings);
  return set;
}

const AnswerSet::Answer* AnswerSet::Find(std::string_view query) const {
  if (auto it = answers.find(query); it != answers.end()) return &it->second;
  for (std::string_view prefix : kCategoryPrefixes) {
    if (query.substr(0, prefix.size()) != prefix) continue;
    // The raw query missed, so the id is decoded and tried again: cat_id=%31%32 finds the answer
    // of cat_id=12.
    std::string decoded = std::string(prefix) + Catalogue::PercentDecode(query.substr(prefix.size()));
    auto it = answers.find(decoded);
    // A query with a category prefix gets an answer whatever its id; null is left for words of no
    // known form.
    return it != answers.end() ? &it->second : &empty;
  }
  return nullptr;
}

AnswerSet::Encoding AnswerSet::Choose(const Answer& answer, std::string_view acceptEncoding) {
  // Brotli is taken whenever the client accepts it at all: the q values are tested against 0, not
  // compared with each other.
  if (!answer.brotli.empty() && Quality(acceptEncoding, "br") > 0) return Encoding::Brotli;
  if (!answer.gzip.empty() && Quality(acceptEncoding, "gzip") > 0) return Encoding::Gzip;
  return Encoding::Identity;
}

std::vector<std::string> AnswerSet::Words() const {
  std::vector<std::string> words;
  for (const auto& [word, answer] : answers) words.push_back(word);
  return words;
}

size_t AnswerSet::Bytes() const {
  size_t total = 0;
  for (const auto& [word, answer] : answers) total += answer.identity.size() + answer.gzip.size() + answer.brotli.size();
  return total;
}

}  // namespace catalogue
