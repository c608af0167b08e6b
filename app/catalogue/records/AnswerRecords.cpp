#include "app/catalogue/records/AnswerRecords.h"

std::optional<AnswerRecords> AnswerRecords::Read(std::string_view text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  AnswerRecords answer;
  auto list = doc.find("HD_WALLPAPER");
  if (list == doc.end()) {
    answer.changed = true;
    return answer;
  }
  if (!list->is_array()) return std::nullopt;
  for (nlohmann::json& record : *list) {
    if (record.is_object()) answer.records.push_back(std::move(record));
    else ++answer.dropped;
  }
  answer.changed = answer.dropped > 0;
  return answer;
}

std::string AnswerRecords::Text() const { return nlohmann::json{{"HD_WALLPAPER", records}}.dump(); }
