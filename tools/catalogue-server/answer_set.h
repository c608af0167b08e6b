// Every answer of a loaded catalogue, built once with its gzip and brotli copies, so a
// query is served from memory in the encoding its client accepts.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CatalogueFolder;

namespace catalogue {

using Catalogue = ::CatalogueFolder;

class AnswerSet {
 public:
  enum class Encoding { Identity, Gzip, Brotli };
  struct Answer {
    std::string identity, gzip, brotli;  // a compressed copy is empty when it would not be smaller
    std::string etag;                    // of the identity bytes, quoted; each encoding adds a suffix
    const std::string& Body(Encoding encoding) const;
    std::string ETag(Encoding encoding) const;
  };
  struct Settings {
    int gzipLevel = 6;
    int brotliQuality = 5;
    int threads = 0;  // 0: one per core
  };

  // Builds the answers of every query word with addresses under fileBase.
  static std::shared_ptr<const AnswerSet> Build(const Catalogue& catalogue, const std::string& fileBase,
                                                const Settings& settings);

  // The answer to a query word, or null for an unknown word.
  const Answer* Find(std::string_view query) const;
  // The best encoding in an Accept-Encoding header that this answer has.
  static Encoding Choose(const Answer& answer, std::string_view acceptEncoding);
  size_t Count() const { return answers.size(); }
  // The query words that have an answer of their own, in order.
  std::vector<std::string> Words() const;
  size_t Bytes() const;

 private:
  std::map<std::string, Answer, std::less<>> answers;
  Answer empty;  // a category query naming no category
};

}  // namespace catalogue
