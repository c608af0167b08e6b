/*
 * Turns the text of an artwork answer into a list of shared artworks, one new HDWallpaper per
 * record in the answer's order.
 */
#include "app/API/Models/LatestResponse.h"

#include "app/API/Models/AnswerRecords.h"

namespace {

LatestResponse FromRecords(const nlohmann::json& records) {
  LatestResponse response;
  for (const nlohmann::json& record : records) response.HD_WALLPAPER.push_back(std::make_shared<HDWallpaper>(HDWallpaper::FromJson(record)));
  return response;
}

}  // namespace

// Gives nothing for a changed answer, even though its remaining records could be read; ParseAnswer
// takes those.
std::optional<LatestResponse> LatestResponse::Parse(std::string_view text) {
  std::optional<AnswerRecords> answer = AnswerRecords::Read(text);
  if (!answer || answer->changed) return std::nullopt;
  return FromRecords(answer->records);
}

// Writes dropped and kept only on success. A non-empty kept is the text of the changed answer.
std::optional<LatestResponse> LatestResponse::ParseAnswer(std::string_view text, size_t& dropped, std::string& kept) {
  std::optional<AnswerRecords> answer = AnswerRecords::Read(text);
  if (!answer) return std::nullopt;
  dropped = answer->dropped;
  kept = answer->changed ? answer->Text() : std::string();
  return FromRecords(answer->records);
}
