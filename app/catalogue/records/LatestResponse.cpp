/*
 * Both readings build their records with the same Make function through AnswerRecords::Parse, and
 * ParseAnswer additionally hands over the outputs for the dropped count and the text to keep.
 */
#include "app/catalogue/records/LatestResponse.h"

#include "app/catalogue/records/AnswerRecords.h"

namespace {
auto Make = [](const nlohmann::json& record) { return std::make_shared<HDWallpaper>(HDWallpaper::FromJson(record)); };
}  // namespace

std::optional<LatestResponse> LatestResponse::Parse(std::string_view text) {
  return AnswerRecords::Parse<LatestResponse, HDWallpaper>(text, Make);
}

std::optional<LatestResponse> LatestResponse::ParseAnswer(std::string_view text, size_t& dropped, std::string& kept) {
  return AnswerRecords::Parse<LatestResponse, HDWallpaper>(text, Make, &dropped, &kept);
}
