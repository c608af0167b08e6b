#pragma once

#include "app/ui-kit/AScreen.h"
#include "engine/core/event.h"

namespace engine::ui {
class RecyclingListView;
}

// The category drawer: the categories of the current catalogue (basic or freestyle), one
// cell per row; choosing one fills the gallery's category grid.
class DrawerScreen : public AScreen {
 public:
  engine::Ref<engine::ui::RecyclingListView> mListView;

  void Show() override;
  void OnBack() override { AScreen::OnBack(); }
  // Sets the number of rows to the current catalogue's categories, after 0.1 s.
  void UpdateUI();
  void OnGetItemByIndex(engine::GameObject* row, int index);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscription categoryListSubscription;
  // A category cell pressed in basic mode closes the drawer shown.
  engine::Subscription categoryPressed;
};
