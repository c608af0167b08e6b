/*
 * Shows the player's imported pictures in a fixed set of rows that is built once and refilled for
 * each page. Refresh reads the list anew, and the buttons turn page and row into an index in that
 * copy. While the panel is enabled, a change to the stored pictures triggers Refresh; Show calls
 * it too, since changes made while hidden were not heard. Open prepares a picture, sets the
 * gallery's mode and hands it the record.
 */
#include "app/import/views/MyPicturesPanel.h"

#include <algorithm>

#include "app/common/Translate.h"
#include "app/gallery/GalleryManager.h"
#include "app/gallery/views/BrowsePrefabs.h"
#include "app/import/views/ImportFlow.h"
#include "app/ui-kit/UIFactory.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/string_format.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::GameObject;
using engine::ui::RectTransform;

// The one panel, empty until Show first builds it.
engine::Ref<MyPicturesPanel>& Shown() {
  static engine::Ref<MyPicturesPanel> panel;
  return panel;
}

// Reads at most 8 MiB (8u << 20 is 8388608 bytes). Gives null when the file cannot be read or
// decoded, and Refresh passes that null on to the row's image.
std::shared_ptr<engine::Texture2D> LoadPreview(const std::string& path) {
  engine::FileReadResult png = engine::AtomicFile::Read(path, 8u << 20);
  if (!png.Ok()) return nullptr;
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  // Only a view of png.content, so png must stay alive until LoadImage returns.
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(png.content.data()), png.content.size());
  if (texture->LoadImage(bytes, 256, 256) != engine::ImageError::None) return nullptr;
  return texture;
}

}  // namespace

void MyPicturesPanel::AddButtons(GameObject* content) {
  GameObject* pictures = BrowsePrefabs::PillButton("MyPicturesBtn", content, Tr("My pictures"), UIFactory::Accent(),
                                                   engine::Color::White(), [] { Show(); });
  // Both buttons are placed by their bottom right corner: this one covers -720 to -390 and Import
  // -370 to -40, which leaves a gap of 20. Changing one width means moving the other.
  RectTransform::Of(pictures)->Place({1, 0}, {330, 110}, {-390, 40}, {1, 0});
  UIFactory::ApplyButtonStyle(*pictures, ButtonStyle::Secondary);
  GameObject* import = BrowsePrefabs::PillButton("ImportBtn", content, Tr("Import"), UIFactory::Accent(),
                                                 engine::Color::White(), [] { ImportFlow::ChooseFile(); });
  RectTransform::Of(import)->Place({1, 0}, {330, 110}, {-40, 40}, {1, 0});
  UIFactory::ApplyButtonStyle(*import, ButtonStyle::Primary);
}

MyPicturesPanel* MyPicturesPanel::InstanceOrNull() { return Shown().Get(); }

void MyPicturesPanel::Show() {
  MyPicturesPanel* panel = InstanceOrNull();
  if (!panel) {
    GameObject* root = GameObject::Create("MyPicturesPanel");
    engine::Engine::Instance().Scenes().DontDestroyOnLoad(root);
    panel = root->AddComponent<MyPicturesPanel>();
    // Build must come before Refresh, which fills only the rows that exist. The panel is then
    // kept, and later calls just show it again.
    panel->Build();
    Shown() = panel->GetRef<MyPicturesPanel>();
  }
  panel->Object()->SetActive(true);
  // Each opening starts at the first page.
  panel->page = 0;
  panel->Refresh();
}

void MyPicturesPanel::Build() {
  GameObject* root = Object();
  UIFactory::MakeCanvas(*root, 300);
  RectTransform::Of(root)->Stretch();
  UIFactory::Image("Background", root, UIFactory::Backdrop())->GetRectTransform()->Stretch();
  engine::ui::Text* title = UIFactory::Label("Title", root, Tr(MyPictures::kCategoryName), UIFactory::kTitleSize, UIFactory::Accent(), true);
  title->GetRectTransform()->Place({0.5f, 1}, {600, 120}, {0, -40}, {0.5f, 1});
  title->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  GameObject* back = BrowsePrefabs::PillButton("MyPicturesBackBtn", root, Tr("Back"), UIFactory::Panel(), UIFactory::Ink(), [] {
    if (MyPicturesPanel* p = InstanceOrNull()) p->Hide();
  });
  RectTransform::Of(back)->Place({0, 1}, {200, 110}, {30, -45}, {0, 1});
  GameObject* import = BrowsePrefabs::PillButton("MyPicturesImportBtn", root, Tr("Import"), UIFactory::Accent(),
                                                 engine::Color::White(), [] { ImportFlow::ChooseFile(); });
  RectTransform::Of(import)->Place({1, 1}, {240, 110}, {-30, -45}, {1, 1});
  for (int i = 0; i < kRowsPerPage; ++i) {
    GameObject* row = UIFactory::Element("PictureRow" + std::to_string(i), root);
    // Rows are 290 high and 305 apart, so 15 stays free between them. Row 0 starts 200 below the
    // top, and row 4 starts at 1420 and ends at 1710.
    RectTransform::Of(row)->Place({0.5f, 1}, {1020, 290}, {0, -200.0f - i * 305.0f}, {0.5f, 1});
    UIFactory::RoundedPanel("Card", row, UIFactory::Panel(), 32, false)->GetRectTransform()->Stretch();
    GameObject* picture = UIFactory::Element("Preview", row);
    RectTransform::Of(picture)->Place({0, 0.5f}, {250, 250}, {20, 0}, {0, 0.5f});
    auto* raw = picture->AddComponent<engine::ui::RawImage>();
    raw->raycastTarget = false;
    engine::ui::Text* name = UIFactory::Label("Name", row, "", UIFactory::kHeadingSize, UIFactory::Ink(), true);
    name->GetRectTransform()->Place({0, 1}, {700, 80}, {300, -20}, {0, 1});
    name->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    name->SetBestFit(true, 24, UIFactory::kHeadingSize);
    engine::ui::Text* about = UIFactory::Label("About", row, "", UIFactory::kCaptionSize, UIFactory::SoftInk());
    about->GetRectTransform()->Place({0, 1}, {700, 60}, {300, -100}, {0, 1});
    about->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    about->SetBestFit(true, 20, UIFactory::kCaptionSize);
    size_t index = static_cast<size_t>(i);
    // Makes the click handler for one row. The row number is fixed here but the page is read at
    // the click, so the same buttons serve every page: row 3 on page 2 (counted from 0) gives 2 *
    // 5 + 3 = 13.
    auto act = [index](void (MyPicturesPanel::*action)(size_t, bool), bool freestyle) {
      return [index, action, freestyle] {
        if (MyPicturesPanel* p = InstanceOrNull()) (p->*action)(static_cast<size_t>(p->page * kRowsPerPage) + index, freestyle);
      };
    };
    GameObject* colour = BrowsePrefabs::PillButton("ColourBtn", row, Tr("Colour"), UIFactory::Accent(), engine::Color::White(),
                                                   act(&MyPicturesPanel::Open, false));
    // The three buttons share one line: Colour 300 to 520, Freestyle 535 to 775, Remove 790 to
    // 990, within a row 1020 wide.
    RectTransform::Of(colour)->Place({0, 0}, {220, 96}, {300, 24}, {0, 0});
    GameObject* freestyle = BrowsePrefabs::PillButton("FreestyleBtn", row, Tr("Freestyle"), UIFactory::Accent(),
                                                      engine::Color::White(), act(&MyPicturesPanel::Open, true));
    RectTransform::Of(freestyle)->Place({0, 0}, {240, 96}, {535, 24}, {0, 0});
    // Remove takes no freestyle flag and so does not fit act; the index is worked out in the same
    // way.
    GameObject* remove = BrowsePrefabs::PillButton("RemoveBtn", row, Tr("Remove"), UIFactory::Backdrop(), UIFactory::Ink(), [index] {
      if (MyPicturesPanel* p = InstanceOrNull()) p->Remove(static_cast<size_t>(p->page * kRowsPerPage) + index);
    });
    RectTransform::Of(remove)->Place({0, 0}, {200, 96}, {790, 24}, {0, 0});
    // Added in row order, since Refresh takes the position in rows as the position on the page.
    rows.push_back({row->GetRef(), raw->GetRef<engine::ui::RawImage>(), name->GetRef<engine::ui::Text>(),
                    about->GetRef<engine::ui::Text>()});
  }
  engine::ui::Text* none = UIFactory::Label("Empty", root, Tr("No pictures of your own yet. Import one, or drop a picture or an SVG file on the window."),
                                            UIFactory::kBodySize, UIFactory::SoftInk());
  none->GetRectTransform()->Place({0.5f, 0.5f}, {900, 300});
  none->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  none->SetWrap(true);
  empty = none->GetRef<engine::ui::Text>();
  GameObject* previous = BrowsePrefabs::PillButton("PreviousPageBtn", root, "<", UIFactory::Panel(), UIFactory::Ink(), [] {
    if (MyPicturesPanel* p = InstanceOrNull()) p->Page(-1);
  });
  RectTransform::Of(previous)->Place({0.5f, 0}, {140, 110}, {-220, 40}, {0.5f, 0});
  GameObject* next = BrowsePrefabs::PillButton("NextPageBtn", root, ">", UIFactory::Panel(), UIFactory::Ink(), [] {
    if (MyPicturesPanel* p = InstanceOrNull()) p->Page(1);
  });
  RectTransform::Of(next)->Place({0.5f, 0}, {140, 110}, {220, 40}, {0.5f, 0});
  engine::ui::Text* pages = UIFactory::Label("PageText", root, "", UIFactory::kCaptionSize, UIFactory::SoftInk());
  pages->GetRectTransform()->Place({0.5f, 0}, {280, 110}, {0, 40}, {0.5f, 0});
  pages->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  pageText = pages->GetRef<engine::ui::Text>();
}

void MyPicturesPanel::OnEnable() {
  // The handler captures this, so the subscription must not outlast the panel's enabled time;
  // OnDisable ends it.
  changed = MyPictures::OnChanged.Add([this] { Refresh(); });
}

void MyPicturesPanel::OnDisable() { changed.Reset(); }

void MyPicturesPanel::Refresh() {
  pictures = MyPictures::List();
  // Rounds up: 11 pictures give (11 + 4) / 5 = 3 pages. An empty list gives 0, raised to 1 so that
  // the clamp below has a valid range.
  int pages = std::max(1, static_cast<int>((pictures.size() + kRowsPerPage - 1) / kRowsPerPage));
  // Keeps the page valid after Page steps too far or the list gets shorter. With 11 pictures on
  // page 2, removing one leaves 2 pages and moves the view to page 1.
  page = std::clamp(page, 0, pages - 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    size_t at = static_cast<size_t>(page * kRowsPerPage) + i;
    GameObject* row = rows[i].object.Get();
    if (!row) continue;
    row->SetActive(at < pictures.size());
    // Rows past the end of the list are hidden and skipped, so no picture is looked up and no
    // preview is loaded for them.
    if (at >= pictures.size()) continue;
    const MyPictures::Picture& p = pictures[at];
    if (engine::ui::Text* name = rows[i].name.Get()) name->SetText(p.name);
    std::string about = p.kind == "photo" ? engine::Format(Tr("Photo ({0})"), Tr(p.detail)) : Tr("Drawing");
    // substr also accepts a date shorter than ten characters, even an empty one.
    if (engine::ui::Text* text = rows[i].about.Get())
      text->SetText(engine::Format(Tr("{0} - {1} regions - {2}"), about, p.regions, p.date.substr(0, 10)));
    if (engine::ui::RawImage* image = rows[i].preview.Get()) image->SetTexture(LoadPreview(MyPictures::ThumbPath(p.file)));
  }
  if (engine::ui::Text* text = empty.Get()) text->Object()->SetActive(pictures.empty());
  if (engine::ui::Text* text = pageText.Get())
    text->SetText(std::to_string(page + 1) + " / " + std::to_string(pages));
}

// Needs no range check of its own: a step back from page 0 gives -1, which Refresh clamps to 0
// again.
void MyPicturesPanel::Page(int step) {
  page += step;
  Refresh();
}

void MyPicturesPanel::Open(size_t index, bool freestyle) {
  if (index >= pictures.size()) return;
  // A reference into pictures, used until the last line. Refresh replaces that list, so nothing in
  // between may lead to one.
  const MyPictures::Picture& p = pictures[index];
  // Done before the gallery is touched, so a failure leaves its mode as it was and the panel open.
  std::string error = MyPictures::PrepareToPlay(p);
  if (!error.empty()) {
    engine::Log::Error("[MyPictures] Cannot open " + p.file + ": " + error);
    return;
  }
  GalleryManager* gallery = GalleryManager::Instance();
  gallery->SetState(freestyle ? eState::Freestyle : eState::Basic);
  Hide();
  gallery->SetSVGString(p.Record());
}

void MyPicturesPanel::Remove(size_t index) {
  if (index >= pictures.size()) return;
  MyPictures::Remove(pictures[index].file);  // raises OnChanged, which refreshes
}

// Only deactivates the object; the rows stay built for the next Show.
void MyPicturesPanel::Hide() { Object()->SetActive(false); }
