/*
 * Builds the browse screens' cells, badges and rows in code and registers each builder as a
 * template under a path. Rows and lists then instantiate those templates by path, so registration
 * has to come before the first list is filled. The builders create the graphics, add the view
 * component that later shows the data, and hand it references to the parts it updates. Presses go
 * through a shared helper that puts the button on the template's root.
 */
#include "app/gallery/views/BrowsePrefabs.h"

#include "app/common/Translate.h"
#include "app/ui-kit/UIFactory.h"
#include "app/gallery/views/CategoryCell.h"
#include "app/gallery/views/GalleryItem.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/gallery/views/StoryCell.h"
#include "app/ui-kit/UIButtonScale.h"
#include "app/common/PlatformDetect.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/easing.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rounded_sprites.h"
#include "engine/ui/scroll_rect.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::RoundedSprites;

namespace {

// Row layouts per device kind: phones two cells of 470, tablets three of 320.
const ThumbnailConfig kPhoneRow{DeviceType::PHONE, {470, 470}, {{-250, 0}, {250, 0}, {0, 0}}, 510};
// Positions are offsets from the row's middle. Tablet cells 320 wide and 345 apart leave gaps of
// 25, and the phone's 470 wide cells at -250 and 250 leave 30.
const ThumbnailConfig kTabletRow{DeviceType::TABLET, {320, 320}, {{-345, 0}, {0, 0}, {345, 0}}, 350};
constexpr int kCellRadius = 36;

// Makes an object pressable and gives it the shrink to 95 percent while pressed. An existing
// button is reused, so its other handlers stay; the scale component is added without such a check,
// so call this once per object.
void OnClick(GameObject* o, std::function<void()> call) {
  auto* button = o->GetComponent<engine::ui::Button>();
  if (!button) button = o->AddComponent<engine::ui::Button>();
  button->onClick.AddPermanent(std::move(call));
  auto* feedback = o->AddComponent<UIButtonScale>();
  feedback->curve = engine::ui::Easing::Curve(engine::ui::Ease::OutBack);
  feedback->targetScale = {0.95f, 0.95f, 0.95f};
}

// The label fills its parent and centres the text inside it, so it follows the parent's size
// without a position of its own.
engine::ui::Text* CentredLabel(const std::string& name, GameObject* parent, const std::string& text, float size,
                               Color color, bool bold = true) {
  engine::ui::Text* label = UIFactory::Label(name, parent, text, size, color, bold);
  label->GetRectTransform()->Stretch();
  label->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  return label;
}

// The preview card: a white rounded card, the picture inset in it, the loader over it.
void BuildCell(GameObject& root) {
  RectTransform::Of(&root)->Place({0.5f, 0.5f}, kPhoneRow.size);
  Image* card = UIFactory::RoundedPanel("Card", &root, UIFactory::Panel(), kCellRadius, true);
  card->GetRectTransform()->Stretch();
  // RoundedPanel made this shadow as a sibling of the card, so stretching the card does not move
  // it. The negative insets let it reach past the card's edges.
  root.FindChild("CardShadow")->GetComponent<RectTransform>()->Stretch(-22, -30, -22, -14);
  auto* preview = UIFactory::Element("Preview", &root)->AddComponent<engine::ui::RawImage>();
  preview->GetRectTransform()->Stretch(22, 22, 22, 22);
  // The picture stays out of hit testing, so it does not take the press meant for the card
  // beneath.
  preview->raycastTarget = false;
  GameObject* loader = UIFactory::Element("Loader", &root);
  RectTransform::Of(loader)->Stretch(22, 22, 22, 22);
  Image* loaderBack = UIFactory::Image("Back", loader, UIFactory::Backdrop());
  RoundedSprites::MakeRounded(*loaderBack, 24);
  loaderBack->GetRectTransform()->Stretch();
  loaderBack->raycastTarget = false;
  CentredLabel("Text", loader, "\u2026", 96, UIFactory::Accent());
  auto* cell = root.AddComponent<RecentThumbnail>();
  cell->image = preview->GetRef<engine::ui::RawImage>();
  cell->loader = loader->GetRef();
  // The click handler keeps a reference that it resolves at press time, so a press after the
  // component is gone does nothing.
  engine::Ref<RecentThumbnail> ref = cell->GetRef<RecentThumbnail>();
  OnClick(&root, [ref] {
    if (RecentThumbnail* c = ref.Get()) c->OnClick();
  });
  // Must follow OnClick, which is what adds the Button to the root.
  root.GetComponent<engine::ui::Button>()->SetTargetGraphic(card);
}

// Makes three cells whatever the device and starts with the phone's height. Both layouts are
// stored in the row, and GalleryItem::Awake applies the one for the device kind.
void BuildGridRow(GameObject& root) {
  RectTransform* rt = RectTransform::Of(&root);
  rt->SetAnchors({0, 1}, {1, 1});
  rt->SetSizeDelta({0, kPhoneRow.heightRow});
  auto* row = root.AddComponent<GalleryItem>();
  for (int i = 0; i < 3; ++i) {
    // The cell comes from its own template, so kCell must be registered by the time a row is
    // built.
    GameObject* cell = engine::Resources::Instantiate(BrowsePrefabs::kCell, &root);
    cell->SetName("Cell" + std::to_string(i));
    // The order of this list matters: GalleryItem gives cell i the i-th position of the layout.
    row->mItemList.push_back(cell->GetComponent<RecentThumbnail>()->GetRef<RecentThumbnail>());
  }
  row->platformConfigs = {kPhoneRow, kTabletRow};
}

void BuildCheckmark(GameObject& root) {
  RectTransform::Of(&root)->Place({1, 1}, {96, 96}, {-46, -46});
  Image* dot = UIFactory::Image("Dot", &root, DesignTokens::Success());
  dot->SetSprite(RoundedSprites::Circle(128));
  dot->GetRectTransform()->Stretch();
  dot->raycastTarget = false;
  CentredLabel("Icon", &root, "\u2713", 60, Color::White());
}

void BuildNewIcon(GameObject& root) {
  // Anchor and pivot are both the top left corner, so the offset is the distance from it: the pill
  // covers 30 to 180 across and 30 to 94 down.
  RectTransform::Of(&root)->Place({0, 1}, {150, 64}, {30, -30}, {0, 1});
  Image* pill = UIFactory::Image("Pill", &root, UIFactory::Accent());
  // A radius of 32 is half the height of 64, which makes the ends full half circles.
  RoundedSprites::MakeRounded(*pill, 32);
  pill->GetRectTransform()->Stretch();
  pill->raycastTarget = false;
  CentredLabel("Text", &root, Tr("NEW"), UIFactory::kCaptionSize, Color::White());
}

void BuildDailyText(GameObject& root) {
  RectTransform* rt = RectTransform::Of(&root);
  rt->SetAnchors({0, 0}, {1, 0});
  rt->SetPivot({0.5f, 0});
  // With the anchors spread over the parent's width, -44 means 44 narrower than the cell, 22 on
  // each side. In a 470 cell the band is 426 wide and lines up with the preview's inset of 22.
  rt->SetSizeDelta({-44, 80});
  rt->SetAnchoredPosition({0, 22});
  Image* band = UIFactory::Image("Band", &root, {0.18f, 0.16f, 0.25f, 0.72f});
  band->GetRectTransform()->Stretch();
  band->raycastTarget = false;
  engine::ui::Text* text = CentredLabel("Text", &root, "", UIFactory::kCaptionSize, Color::White());
  // Long text shrinks to fit the band, but not below size 20.
  text->SetBestFit(true, 20, UIFactory::kCaptionSize);
}

// One category of the drawer: background, icon on the left, the name beside it.
void BuildCategoryRow(GameObject& root, bool withIcon) {
  RectTransform* rt = RectTransform::Of(&root);
  rt->SetAnchors({0, 1}, {1, 1});
  rt->SetSizeDelta({0, 150});
  GameObject* face = UIFactory::Element("Face", &root);
  RectTransform::Of(face)->Stretch(24, 10, 24, 10);
  Image* back = UIFactory::Image("Background", face, Color::White());
  RoundedSprites::MakeRounded(*back, 40);
  back->GetRectTransform()->Stretch();
  auto* cell = root.AddComponent<CategoryCell>();
  cell->backGroundImg = back->GetRef<Image>();
  float textLeft = 40;
  if (withIcon) {
    Image* icon = UIFactory::Image("Icon", face, Color::White());
    icon->GetRectTransform()->Place({0, 0.5f}, {100, 100}, {24, 0}, {0, 0.5f});
    icon->raycastTarget = false;
    icon->SetPreserveAspect(true);
    cell->imgIcon = icon->GetRef<Image>();
    // The icon starts at 24 and is 100 wide, so it ends at 124 and the title begins 26 further on.
    textLeft = 150;
  }
  engine::ui::Text* title = UIFactory::Label("Title", face, "", UIFactory::kBodySize, UIFactory::Accent(), true);
  title->GetRectTransform()->Stretch(textLeft, 0, 24, 0);
  title->SetAlignment(withIcon ? engine::ui::TextAnchor::MiddleLeft : engine::ui::TextAnchor::MiddleCenter);
  title->SetBestFit(true, 24, UIFactory::kBodySize);
  if (!withIcon) title->SetWrap(false);  // a strip pill's name shrinks to one line ("Free patterns")
  cell->txtTitle = title->GetRef<engine::ui::Text>();
  // The row itself takes the press, so scripts press it by the row's name.
  engine::Ref<CategoryCell> ref = cell->GetRef<CategoryCell>();
  OnClick(&root, [ref] {
    if (CategoryCell* c = ref.Get()) c->OnPress();
  });
  root.GetComponent<engine::ui::Button>()->SetTargetGraphic(back);
}

void BuildStoryRow(GameObject& root) {
  // Anchored to both sides at the top, the row takes the list's width and sets just its own height
  // of 300.
  RectTransform* rt = RectTransform::Of(&root);
  rt->SetAnchors({0, 1}, {1, 1});
  rt->SetSizeDelta({0, 300});
  GameObject* face = UIFactory::Element("Face", &root);
  RectTransform::Of(face)->Stretch(40, 16, 40, 16);
  Image* card = UIFactory::RoundedPanel("Card", face, UIFactory::Panel(), UIFactory::kPanelRadius, true);
  card->GetRectTransform()->Stretch();
  face->FindChild("CardShadow")->GetComponent<RectTransform>()->Stretch(-22, -30, -22, -14);
  Image* icon = UIFactory::Image("Icon", face, Color::White());
  icon->GetRectTransform()->Place({0, 0.5f}, {220, 220}, {24, 0}, {0, 0.5f});
  icon->raycastTarget = false;
  icon->SetPreserveAspect(true);
  engine::ui::Text* title = UIFactory::Label("Title", face, "", UIFactory::kHeadingSize, UIFactory::Ink(), true);
  // The icon spans 24 to 244, so both texts start at 270. Around the face's middle line the title
  // covers -5 to 85 and the count -85 to -15, which leaves 10 between them.
  title->GetRectTransform()->Place({0, 0.5f}, {700, 90}, {270, 40}, {0, 0.5f});
  title->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
  title->SetBestFit(true, 28, UIFactory::kHeadingSize);
  engine::ui::Text* count = UIFactory::Label("Count", face, "", UIFactory::kBodySize, UIFactory::Accent(), false);
  count->GetRectTransform()->Place({0, 0.5f}, {700, 70}, {270, -50}, {0, 0.5f});
  count->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
  auto* cell = root.AddComponent<StoryCell>();
  cell->imgIcon = icon->GetRef<Image>();
  cell->txtTitle = title->GetRef<engine::ui::Text>();
  cell->txtDescription = count->GetRef<engine::ui::Text>();
  // As in the other cells, the handler resolves the reference when pressed instead of holding a
  // raw pointer to the component.
  engine::Ref<StoryCell> ref = cell->GetRef<StoryCell>();
  OnClick(&root, [ref] {
    if (StoryCell* c = ref.Get()) c->OnPress();
  });
  root.GetComponent<engine::ui::Button>()->SetTargetGraphic(card);
}

}  // namespace

// Lists take one fixed row height up front, so this has to agree with the height
// GalleryItem::Resize gives the row: 350 on tablets, 510 otherwise.
float BrowsePrefabs::GridRowHeight() {
  return PlatformDetect::IsTabletDevice() ? kTabletRow.heightRow : kPhoneRow.heightRow;
}

// The caller still has to set bindRow and the row count, as DrawerScreen does; until then the list
// knows how to create rows but not what to show in them.
engine::ui::RecyclingListView* BrowsePrefabs::VerticalList(const std::string& name, GameObject* parent,
                                                           const std::string& rowTemplate, float rowHeight) {
  Image* hit = UIFactory::Image(name, parent, {1, 1, 1, 0});  // drags between rows reach the list
  GameObject* view = hit->Object();
  RectTransform::Of(view)->Stretch();
  view->AddComponent<engine::ui::RectMask>();
  GameObject* content = UIFactory::Element("Content", view);
  RectTransform* crt = RectTransform::Of(content);
  crt->SetAnchors({0, 1}, {1, 1});
  // With anchor and pivot at the top edge, a taller content grows downwards and the first row
  // keeps its place.
  crt->SetPivot({0.5f, 1});
  crt->SetSizeDelta({0, 0});  // exactly the viewport's width
  auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->SetContent(crt);
  auto* list = view->AddComponent<engine::ui::RecyclingListView>();
  list->rowHeight = rowHeight;
  list->paddingTop = 20;
  list->paddingBottom = 40;
  // The template path is captured by value because rows are created after this call has returned,
  // when the caller's string may be gone.
  list->createRow = [rowTemplate](GameObject* into) { return engine::Resources::Instantiate(rowTemplate, into); };
  return list;
}

// Relies on UIFactory::Button to supply both the Button component and a child named "Text". An
// empty onPress gives a button without a handler, to which the caller can add one later.
GameObject* BrowsePrefabs::PillButton(const std::string& name, GameObject* parent, const std::string& label,
                                      Color color, Color textColor, std::function<void()> onPress) {
  GameObject* o = UIFactory::Button(name, parent, label, color);
  if (auto* text = o->FindChild("Text")->GetComponent<engine::ui::Text>()) {
    text->color = textColor;
    // Wrapping is off and best fit on, so a long label shrinks on one line, down to size 22,
    // instead of breaking into two.
    text->SetWrap(false);
    text->SetFontSize(UIFactory::kBodySize);
    text->SetBestFit(true, 22, UIFactory::kBodySize);
  }
  if (onPress) o->GetComponent<engine::ui::Button>()->onClick.AddPermanent(std::move(onPress));
  return o;
}

// May be called repeatedly: a path that already has a template keeps it, so a later call neither
// replaces nor duplicates anything.
void BrowsePrefabs::Register() {
  auto add = [](const char* path, engine::Resources::Builder builder) {
    if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, std::move(builder));
  };
  add(kCell, BuildCell);
  add(kGridRow, BuildGridRow);
  add("checkmark", BuildCheckmark);
  add("NewIcon", BuildNewIcon);
  add("DailyText", BuildDailyText);
  add(kDrawerRow, [](GameObject& root) { BuildCategoryRow(root, true); });
  // Builds the row without an icon, then overrides its layout. The cell hangs from the left edge,
  // as high as its parent and 300 wide, which matches FreestyleCategoryStrip's default cellWidth;
  // the left pivot lets the strip place it by its left edge.
  add(kStripCell, [](GameObject& root) {
    BuildCategoryRow(root, false);
    RectTransform* rt = RectTransform::Of(&root);
    rt->SetAnchors({0, 0}, {0, 1});
    rt->SetPivot({0, 0.5f});
    rt->SetSizeDelta({300, 0});
  });
  add(kStoryRow, BuildStoryRow);
}
