#include "app/catalogue/records/CategoryListResponse.h"

#include "app/catalogue/records/AnswerRecords.h"

namespace {
auto Make = [](const nlohmann::json& record) { return Category::FromJson(record); };
}  // namespace

std::optional<CategoryListResponse> CategoryListResponse::Parse(std::string_view text) {
  return AnswerRecords::Parse<CategoryListResponse, Category>(text, Make);
}

std::optional<CategoryListResponse> CategoryListResponse::ParseAnswer(std::string_view text, size_t& dropped, std::string& kept) {
  return AnswerRecords::Parse<CategoryListResponse, Category>(text, Make, &dropped, &kept);
}
