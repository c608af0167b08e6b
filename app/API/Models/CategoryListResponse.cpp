/*
 * Turns the text of a category answer into a list of categories, with AnswerRecords doing the
 * parsing and FromRecords building one Category per record, in order.
 */
#include "app/API/Models/CategoryListResponse.h"

#include "app/API/Models/AnswerRecords.h"

namespace {

CategoryListResponse FromRecords(const nlohmann::json& records) {
  CategoryListResponse response;
  for (const nlohmann::json& record : records) response.HD_WALLPAPER.push_back(Category::FromJson(record));
  return response;
}

}  // namespace

// Stricter than ParseAnswer: an answer that AnswerRecords marks as changed gives nothing here.
std::optional<CategoryListResponse> CategoryListResponse::Parse(std::string_view text) {
  std::optional<AnswerRecords> answer = AnswerRecords::Read(text);
  if (!answer || answer->changed) return std::nullopt;
  return FromRecords(answer->records);
}

// On failure dropped and kept stay untouched; kept is empty when the answer was unchanged.
std::optional<CategoryListResponse> CategoryListResponse::ParseAnswer(std::string_view text, size_t& dropped, std::string& kept) {
  std::optional<AnswerRecords> answer = AnswerRecords::Read(text);
  if (!answer) return std::nullopt;
  dropped = answer->dropped;
  kept = answer->changed ? answer->Text() : std::string();
  return FromRecords(answer->records);
}
