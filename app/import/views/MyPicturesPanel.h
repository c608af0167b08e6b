#pragma once

#include <vector>

#include "app/import/MyPictures.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace engine {
class GameObject;
}

// "My pictures": the player's own imported artworks, newest first, a page of rows at a
// time, each with its preview, its name and what it is, and "Colour" (numbered),
// "Freestyle" and "Remove"; "Import" starts an import. My works shows the panel's two
// buttons ("My pictures", "Import") over its list.
class MyPicturesPanel : public engine::Component {
 public:
  static constexpr int kRowsPerPage = 5;
  // Adds the two buttons to My works' content.
  static void AddButtons(engine::GameObject* worksContent);
  static void Show();
  static MyPicturesPanel* InstanceOrNull();

  void Refresh();
  void Open(size_t index, bool freestyle);
  void Remove(size_t index);
  void Page(int step);
  void Hide();
  const std::vector<MyPictures::Picture>& Pictures() const { return pictures; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Build();
  struct Row {
    engine::Ref<engine::GameObject> object;
    engine::Ref<engine::ui::RawImage> preview;
    engine::Ref<engine::ui::Text> name, about;
  };
  std::vector<Row> rows;
  std::vector<MyPictures::Picture> pictures;
  engine::Ref<engine::ui::Text> empty, pageText;
  int page = 0;
  engine::Subscription changed;
};
