/*
 * Builds the latest-artworks screen in code and registers that builder under the gallery screen's
 * template path. The tree is a title, a clipped viewport with a scrolling content strip, and a
 * centred text for the empty list. References to the strip and that text go to the
 * LatestListScreen component, which works on them later.
 */
#include "app/Prefabs/MainPartPrefabs.h"

#include "app/Prefabs/UIFactory.h"
#include "app/UI/ScreenNames.h"
#include "app/UI/Screens/LatestListScreen.h"
#include "engine/core/resources.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

using engine::GameObject;
using engine::ui::RectTransform;

namespace {

void BuildLatestList(GameObject& root) {
  RectTransform::Of(&root)->Stretch();
  UIFactory::Image("Background", &root, UIFactory::Backdrop())->GetRectTransform()->Stretch();
  UIFactory::Label("Title", &root, "Latest artworks", UIFactory::kTitleSize, UIFactory::Ink(), true)
      ->GetRectTransform()
      ->Place({0.5f, 1}, {900, 120}, {0, -80}, {0.5f, 1});
  GameObject* viewport = UIFactory::Element("Viewport", &root);
  RectTransform::Of(viewport)->Stretch(0, 60, 0, 240);
  viewport->AddComponent<engine::ui::RectMask>();
  // The viewport takes the drags of the whole list area.
  UIFactory::Image("Hit", viewport, {1, 1, 1, 0})->GetRectTransform()->Stretch();
  GameObject* content = UIFactory::Element("Content", viewport);
  RectTransform* contentRect = RectTransform::Of(content);
  // The strip spans the viewport's width and hangs from its top edge. With the pivot at the top,
  // added height extends downwards; it starts with a height of 0.
  contentRect->SetAnchors({0, 1}, {1, 1});
  contentRect->SetPivot({0.5f, 1});
  contentRect->SetSizeDelta({0, 0});
  contentRect->SetAnchoredPosition({0, 0});
  auto* scroll = viewport->AddComponent<engine::ui::ScrollRect>();
  scroll->horizontal = false;
  scroll->SetContent(contentRect);
  engine::ui::Text* empty = UIFactory::Label("EmptyText", &root, "The latest artworks are on their way.",
                                             UIFactory::kBodySize, UIFactory::SoftInk());
  empty->GetRectTransform()->Place({0.5f, 0.5f}, {900, 120});
  auto* screen = root.AddComponent<LatestListScreen>();
  screen->isRootScreen = true;
  screen->content = contentRect->GetRef<RectTransform>();
  screen->emptyText = empty->GetRef<engine::ui::Text>();
}

}  // namespace

void MainPartPrefabs::Register() {
  std::string path = std::string("Prefabs/UI/Screens/") + ScreenNames::GALLERY_SCREEN;
  // A template already registered under this path is kept, so calling Register again changes
  // nothing.
  if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, BuildLatestList);
}
