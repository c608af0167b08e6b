#pragma once

#include <vector>

#include "app/UI/Screens/AScreen.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

namespace engine::ui {
class RectTransform;
class Text;
}  // namespace engine::ui

// The main part's first screen until the gallery grid comes: the latest artworks as a
// plain list of buttons; a press opens the artwork (SetSVGString). It stands under the
// gallery's screen name ("GalleryScreen"), so the screen manager's first screen and
// the back rules are already those of the main part. Back quits the app at the bottom
// of the history.
class LatestListScreen : public AScreen {
 public:
  engine::Ref<engine::ui::RectTransform> content;  // the list's rows go here
  engine::Ref<engine::ui::Text> emptyText;
  static constexpr float kRowHeight = 150;
  static constexpr float kRowGap = 24;

  void Show() override;
  void OnBack() override;
  // Rebuilds the rows from the gallery manager's latest list.
  void Rebuild();
  int RowCount() const { return rowCount; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscription latestFetched;
  int rowCount = 0;
};
