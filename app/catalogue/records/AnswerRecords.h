#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/catalogue/records/AnswerReader.h"

// The record array of a catalogue answer, {"HD_WALLPAPER": [records]}, read leniently:
// an object without the member is an empty list and records that are not objects are
// left out (and counted). Text that is not such an object gives nothing.
struct AnswerRecords {
  nlohmann::json records = nlohmann::json::array();  // objects only
  size_t dropped = 0;                                 // records that were not objects
  bool changed = false;                               // records left out or the member added

  static std::optional<AnswerRecords> Read(std::string_view text);
  // The answer as kept: {"HD_WALLPAPER": records}.
  std::string Text() const;

  // A response of records: strictly (nothing unless every record is an object and the
  // member is there), or leniently with dropped and kept filled. The answer is read in
  // one pass (AnswerReader); one of an unusual shape is read as a document, by
  // ParseDocument, whose result is the same for every text.
  template <typename Response, typename Record, typename Make>
  static std::optional<Response> Parse(std::string_view text, Make make, size_t* dropped = nullptr,
                                       std::string* kept = nullptr) {
    Response response;
    AnswerReader::Outcome outcome = AnswerReader::Read(text, Record::ReaderLayout(), [&](AnswerReader::Values& values) {
      response.HD_WALLPAPER.push_back(Record::FromValues(values));
    });
    if (outcome == AnswerReader::Outcome::NotAnswer) return std::nullopt;
    if (outcome == AnswerReader::Outcome::Unusual) return ParseDocument<Response>(text, make, dropped, kept);
    if (dropped) *dropped = 0;
    if (kept) kept->clear();
    return response;
  }

  // The same reading through a JSON document, each record made by make(record).
  template <typename Response, typename Make>
  static std::optional<Response> ParseDocument(std::string_view text, Make make, size_t* dropped = nullptr,
                                               std::string* kept = nullptr) {
    std::optional<AnswerRecords> answer = Read(text);
    if (!answer || (!dropped && answer->changed)) return std::nullopt;
    if (dropped) *dropped = answer->dropped;
    if (kept) *kept = answer->changed ? answer->Text() : std::string();
    Response response;
    for (const nlohmann::json& record : answer->records) response.HD_WALLPAPER.push_back(make(record));
    return response;
  }
};
