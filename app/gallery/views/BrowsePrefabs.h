#pragma once

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/color.h"

namespace engine::ui {
class RecyclingListView;
}

// The browse screens' pieces: the thumbnail cell with its badge templates ("checkmark",
// "NewIcon", "DailyText"), the grid row "ItemPrefab1" of the artwork grids, the drawer's
// category row, the story row "ItemStoryCell", and the vertical list they scroll in;
// laid out for the 1080 x 1920 reference canvas.
class BrowsePrefabs {
 public:
  static constexpr const char* kGridRow = "Prefabs/UI/Grid/ItemPrefab1";
  static constexpr const char* kDrawerRow = "Prefabs/UI/Drawer/ItemPrefab1";
  static constexpr const char* kStoryRow = "Prefabs/UI/Story/ItemStoryCell";
  static constexpr const char* kCell = "Prefabs/UI/Grid/Thumbnail";
  static constexpr const char* kStripCell = "Prefabs/UI/Drawer/StripCell";

  static void Register();

  // The height of a grid row on this device (the row template's layout for its kind).
  static float GridRowHeight();
  // A vertical recycling list filling parent: a clipping viewport named name and its
  // content, whose rows are built from rowTemplate.
  static engine::ui::RecyclingListView* VerticalList(const std::string& name, engine::GameObject* parent,
                                                     const std::string& rowTemplate, float rowHeight);
  // A pill-shaped text button calling onPress.
  static engine::GameObject* PillButton(const std::string& name, engine::GameObject* parent, const std::string& label,
                                        engine::Color color, engine::Color textColor, std::function<void()> onPress);
};
