// Catalogue answers are read in one pass; a JSON document reading of the same text is
// the reference. Both readings must agree on every text: whether it is an answer, every
// record's members, what the lenient reading drops and keeps, and the warnings logged.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/catalogue/records/AnswerRecords.h"
#include "app/catalogue/records/CategoryListResponse.h"
#include "app/catalogue/records/LatestResponse.h"
#include "engine/core/log.h"

namespace {

// The name appears in the failure message. The text is a std::string because some cases hold a nul
// byte, which would end a plain C string early.
struct Case {
  const char* name;
  std::string text;
};

// Puts the records between the brackets unchecked, so broken JSON gets through as written: "{},{}"
// becomes {"HD_WALLPAPER":[{},{}]}.
std::string Answer(const std::string& records) { return R"({"HD_WALLPAPER":[)" + records + "]}"; }

// The table comes in three groups: answers, texts that are none, and valid JSON of an unusual
// shape. No case states its expected result; the document reading supplies it, so a new case needs
// only a name and a text.
std::vector<Case> Cases() {
  // 5000 opening brackets, closed by as many on the next line, so this text is valid JSON. The
  // open variant further down uses the opening half alone.
  std::string deep(5000, '[');
  deep += std::string(5000, ']');
  // 400 digits make a number near 7.8e399, beyond the largest double (about 1.8e308), so it fits
  // neither an integer nor a double.
  std::string longNumber(400, '7');
  return {
      // Answers as the server writes them, and unusual but valid JSON around them.
      {"full record", Answer(R"({"id":"1","cat_id":"2","wallpaper_image":"https://h/s/a.svg",)"
                             R"("non_color_wallpaper_image":"https://h/p/a.png","wallpaper_image_thumb":"https://h/t/a.png",)"
                             R"("image_description":"A","total_views":"9","cid":"2","category_name":"C",)"
                             R"("category_image":"i","category_image_thumb":"t","image_date":"2024-03-05 10:00:00",)"
                             R"("image_order":17,"category_description":"D","total_wallpaper":"4"})")},
      {"empty list", Answer("")},
      {"empty record", Answer("{},{}")},
      {"unknown members, nested", Answer(R"({"x":{"a":[1,2,{"b":null}],"c":true},"id":"5","y":[[],{}],"z":-1.5e3})")},
      {"members around the list", R"({"a":1,"HD_WALLPAPER":[{"id":"1"}],"b":{"HD":[]}})"},
      {"white space everywhere", " \t\r\n{ \"HD_WALLPAPER\" : [ { \"id\" : \"1\" , \"image_order\" : 2 } ] } \n"},
      {"byte order mark", "\xEF\xBB\xBF" + Answer(R"({"id":"1"})")},
      {"escapes", Answer(R"({"id":"a\"b\\c\/d\b\f\n\r\t","cid":"\u00e9\u65E5\ud83d\ude00","cat_id":"\u0000"})")},
      {"raw UTF-8", Answer("{\"id\":\"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\",\"cid\":\"\x7F\"}")},
      {"escaped member name", Answer(R"({"i\u0064":"7","cat\u005fid":"8"})")},
      {"members of another type", Answer(R"({"id":5,"cat_id":true,"cid":{"a":1},"wallpaper_image":["x"],"image_order":"3"})")},
      {"orders that are not ints", Answer(R"({"image_order":3.0},{"image_order":1e2},{"image_order":2147483648},)"
                                          R"({"image_order":-2147483649},{"image_order":[1]},{"image_order":true})")},
      {"orders that are ints", Answer(R"({"image_order":-0},{"image_order":-2147483648},{"image_order":2147483647})")},
      {"nulls read as absent", Answer(R"({"id":null,"image_order":null,"cid":"c"})")},
      {"repeated members: the last counts", Answer(R"({"id":"a","id":"b"},{"id":"a","id":5},{"id":5,"id":"a"},)"
                                                   R"({"id":"a","id":null},{"image_order":"x","image_order":4})")},
      {"numbers at the edges", Answer(R"({"a":1e-400,"b":123456789012345678901234567890,"c":0e99999,"d":-0.0})")},
      {"deep nesting, closed", Answer(R"({"a":)" + deep + "}")},
      // Not answers.
      {"empty text", ""},
      {"white space only", "  \n"},
      {"array at the top", "[]"},
      {"null at the top", "null"},
      {"cut short", R"({"HD_WALLPAPER":[{"id":"1"})"},
      {"text after the answer", Answer(R"({"id":"1"})") + " x"},
      {"two answers", Answer("") + Answer("")},
      {"comment", "{/*c*/\"HD_WALLPAPER\":[]}"},
      {"trailing comma in a record", Answer(R"({"id":"1",})")},
      {"trailing comma in the list", Answer(R"({"id":"1"},)")},
      {"single quotes", Answer("{'id':'1'}")},
      {"raw control character", Answer("{\"id\":\"a\nb\"}")},
      {"unknown escape", Answer(R"({"id":"\x41"})")},
      {"lone high surrogate", Answer(R"({"id":"\ud800"})")},
      {"high surrogate and a letter", Answer(R"({"id":"\ud800\u0041"})")},
      {"lone low surrogate", Answer(R"({"id":"\udc00"})")},
      {"short unicode escape", Answer(R"({"id":"\u12"})")},
      {"overlong UTF-8", Answer("{\"id\":\"\xC0\x80\"}")},
      {"UTF-8 surrogate", Answer("{\"id\":\"\xED\xA0\x80\"}")},
      {"UTF-8 beyond U+10FFFF", Answer("{\"id\":\"\xF4\x90\x80\x80\"}")},
      {"UTF-8 cut short", Answer("{\"id\":\"\xE2\x82\"}")},
      {"stray byte", Answer("{\"x\":\"\xFF\"}")},
      {"invalid UTF-8 in a member name", Answer("{\"\xC3\":1}")},
      {"leading zero", Answer(R"({"image_order":01})")},
      {"bare fraction", Answer(R"({"a":.5})")},
      {"dot without digits", Answer(R"({"a":1.})")},
      {"plus sign", Answer(R"({"image_order":+1})")},
      {"minus alone", Answer(R"({"image_order":-})")},
      {"number too large", Answer(R"({"a":1e400})")},
      {"integer too long for a double", Answer(R"({"a":)" + longNumber + "}")},
      {"bad literal", Answer(R"({"id":nul})")},
      {"nul byte", std::string(R"({"HD_WALLPAPER":[)") + '\0' + "]}"},
      {"nul byte after the answer, then anything", Answer(R"({"id":"1"})") + '\0' + "x,]"},
      {"nul byte after an object without the list", std::string("{}") + '\0' + "{"},
      {"half a byte order mark", "\xEF\xBB" + Answer("")},
      {"deep nesting, open", Answer(R"({"a":)" + std::string(5000, '['))},
      // Valid JSON of an unusual shape.
      {"no list", "{}"},
      {"list is an object", R"({"HD_WALLPAPER":{}})"},
      {"list is null", R"({"HD_WALLPAPER":null})"},
      {"records that are not objects", Answer(R"(1,{"id":"2"},"x",null,[],{"id":"3"})")},
      {"the list twice", R"({"HD_WALLPAPER":[{"id":"1"}],"HD_WALLPAPER":[{"id":"2"},{"id":"3"}]})"},
      {"the list twice, then not a list", R"({"HD_WALLPAPER":[{"id":"1"}],"HD_WALLPAPER":7})"},
  };
}

// One reading's result, in comparable form.
struct Reading {
  bool parsed = false;
  // Text lets artwork records and categories share one comparison, and keeps their order.
  std::vector<std::string> records;  // each record as JSON text
  // This and kept hold their initial values in a strict reading, which is given no place to write
  // them.
  size_t dropped = 0;
  std::string kept;
  std::vector<std::string> log;

  // Compares every member, the log lines and their order included; a member added later joins in
  // by itself.
  bool operator==(const Reading&) const = default;
};

// Bytes that are not UTF-8 show as replacement characters rather than throwing.
std::string Dump(const nlohmann::json& value) { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
std::string Text(const HDWallpaperPtr& record) { return Dump(record->ToJson()); }
// Lists the members by hand in a fixed order, so a category member left out here is not compared.
std::string Text(const CategoryPtr& c) {
  return Dump({c->cid, c->category_name, c->category_description, c->category_image, c->category_image_thumb,
               c->total_wallpaper});
}

// Runs one reading and turns its outcome into a Reading. The caller passes the parser as read, so
// both parsers go through exactly the same steps; Text is chosen by the type of the response's
// records.
template <typename Response, typename Read>
Reading Take(Read read, bool lenient) {
  // Must exist before read is called, or its warnings would be missed. A capture for each call
  // keeps the two readings' lines apart.
  engine::LogCapture log;
  Reading reading;
  // Null pointers ask for the strict reading, real ones for the lenient.
  std::optional<Response> response = read(lenient ? &reading.dropped : nullptr, lenient ? &reading.kept : nullptr);
  reading.parsed = response.has_value();
  // For a refused text the count and the kept text are cleared, because the readings may give up
  // at different points and leave different partial values. Their log lines are still compared.
  if (response)
    for (const auto& record : response->HD_WALLPAPER) reading.records.push_back(Text(record));
  else reading.dropped = 0, reading.kept.clear();
  for (const auto& line : log.Lines()) reading.log.push_back(line.text);
  return reading;
}

// The reference reading of the case, after checking that the one-pass reading agrees.
template <typename Response, typename Record>
Reading ExpectSameReading(const Case& c, bool lenient) {
  // Artwork records are built by value and need wrapping in a shared pointer; the category's own
  // FromJson result is used as it is. The constexpr choice leaves one return type for each Record.
  auto make = [](const nlohmann::json& object) {
    if constexpr (std::is_same_v<Record, HDWallpaper>) return std::make_shared<HDWallpaper>(HDWallpaper::FromJson(object));
    else return Record::FromJson(object);
  };
  Reading fast = Take<Response>(
      [&](size_t* dropped, std::string* kept) { return AnswerRecords::Parse<Response, Record>(c.text, make, dropped, kept); },
      lenient);
  Reading reference = Take<Response>(
      [&](size_t* dropped, std::string* kept) { return AnswerRecords::ParseDocument<Response>(c.text, make, dropped, kept); },
      lenient);
  // EXPECT rather than ASSERT: the remaining cases still run after a mismatch, and ASSERT cannot
  // be used in a function that returns a value. The counts hint at which part differs.
  EXPECT_EQ(fast, reference) << c.name << (lenient ? " (lenient)" : " (strict)") << ": parsed " << fast.parsed << " vs "
                             << reference.parsed << ", " << fast.records.size() << " vs " << reference.records.size()
                             << " records, " << fast.log.size() << " vs " << reference.log.size() << " log lines";
  return reference;
}

// Reads each case as both answer types, strictly and leniently. Only the artwork readings feed the
// tallies.
TEST(AnswerReading, OnePassReadingAgreesWithTheDocumentReading) {
  // Agreement alone would also hold if both readings refused every text, so these tallies prove
  // that the table really reaches each kind of outcome.
  int answers = 0, refused = 0, lenientOnly = 0, warned = 0, onePass = 0;
  for (const Case& c : Cases()) {
    {
      // The inner block ends this capture before Take opens its own.
      engine::LogCapture quiet;
      // Calls the one-pass reader directly, with a callback that ignores the values, since only
      // the outcome matters. A true comparison adds one.
      onePass += AnswerReader::Read(c.text, HDWallpaper::ReaderLayout(), [](AnswerReader::Values&) {}) ==
                 AnswerReader::Outcome::Answer;
    }
    Reading strict = ExpectSameReading<LatestResponse, HDWallpaper>(c, false);
    Reading lenient = ExpectSameReading<LatestResponse, HDWallpaper>(c, true);
    ExpectSameReading<CategoryListResponse, Category>(c, false);
    ExpectSameReading<CategoryListResponse, Category>(c, true);
    answers += strict.parsed;
    // Counted on the lenient reading, so a text that only the strict one refuses goes to
    // lenientOnly instead.
    refused += !lenient.parsed;
    lenientOnly += lenient.parsed && !strict.parsed;
    warned += !strict.log.empty();
  }
  // The table holds answers, texts that are none, and shapes only the lenient reading
  // takes, with warnings among them.
  EXPECT_GE(answers, 15);
  // Lower bounds rather than exact counts: new cases need no change here, but losing a large part
  // of a group fails the test.
  EXPECT_GE(refused, 30);
  EXPECT_GE(lenientOnly, 2);
  EXPECT_GE(warned, 3);
  // Answers of the usual shape are read by the one pass itself, not handed to the
  // document reading.
  EXPECT_GE(onePass, 15);
}

}  // namespace
