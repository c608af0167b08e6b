#pragma once

#include <string>

#include "app/common/Translate.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/text.h"

namespace engine {
class GameObject;
}

// The gallery's search field, under the tabs, over every mode: a click on it takes the
// keyboard (Escape or "Clear" gives it back); each keystroke searches what the game
// knows at once and shows the results in a grid over the panels; the catalogue
// server's answer for the whole catalogue joins them when it arrives (a short pause in
// the typing sends the question).
class SearchBar : public engine::Component {
 public:
  static constexpr float kHeight = 120;
  static constexpr const char* kPlaceholder = TrNoop("Search pictures");
  // Builds the field at top units below the gallery root's top, and the results panel
  // under it, in front of the panels built before.
  static void Build(engine::GameObject* galleryRoot, float top);
  static SearchBar* InstanceOrNull();

  void Focus(bool on);
  bool Focused() const { return focused; }
  // Searches text as if typed (scripts).
  void SetQuery(const std::string& text);
  const std::string& Query() const { return query; }
  void Clear();

 protected:
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Run(bool askServer);
  void ShowResults();
  void BindRow(engine::GameObject* row, int index);
  void ShowText();

  std::string query;
  bool focused = false;
  double askAt = -1;  // when to ask the server (after a pause), -1 = not due
  int perRow = 2;
  engine::Ref<engine::ui::Text> field, count;
  engine::Ref<engine::GameObject> results, clearButton, box;
  engine::Ref<engine::ui::RecyclingListView> grid;
  engine::Subscription answered;
};
