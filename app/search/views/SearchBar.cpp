/*
 * Builds the search field with its results panel and drives both from the keyboard. Update applies
 * what was typed to the query; Run then shows the local results at once and sets a time for asking
 * the server. GallerySearch holds the results, and the bar reads them again whenever they change
 * or a row is bound. When the server has answered, OnResults leads back to ShowResults. The
 * handlers set up in Build hold a reference to the bar and do nothing once it no longer resolves.
 */
#include "app/search/views/SearchBar.h"

#include <optional>
#include <vector>

#include "app/common/Translate.h"
#include "app/gallery/views/BrowsePrefabs.h"
#include "app/gallery/views/GalleryItem.h"
#include "app/gallery/views/GridRows.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/import/MyPictures.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/search/GallerySearch.h"
#include "app/ui-kit/DesignTokens.h"
#include "app/ui-kit/UIFactory.h"
#include "engine/core/game_object.h"
#include "engine/core/string_format.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/text_entry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::GameObject;
using engine::ui::RectTransform;

constexpr double kServerPause = 0.35;  // seconds of no typing before the server is asked

// Holds the bar of the latest Build; an earlier one is simply replaced.
engine::Ref<SearchBar>& Built() {
  static engine::Ref<SearchBar> bar;
  return bar;
}

}  // namespace

void SearchBar::Build(GameObject* root, float top) {
  GameObject* bar = UIFactory::Element("SearchBar", root);
  RectTransform* brt = RectTransform::Of(bar);
  brt->SetAnchors({0, 1}, {1, 1});
  brt->SetPivot({0.5f, 1});
  brt->SetSizeDelta({0, kHeight});
  brt->SetAnchoredPosition({0, -top});
  auto* search = bar->AddComponent<SearchBar>();
  engine::ui::Image* frame = UIFactory::RoundedPanel("SearchField", bar, UIFactory::Panel(), 44, false);
  frame->GetRectTransform()->Place({0, 0.5f}, {860, 96}, {40, 0}, {0, 0.5f});
  frame->Object()->AddComponent<engine::ui::Button>()->onClick.AddPermanent([ref = search->GetRef<SearchBar>()] {
    if (SearchBar* s = ref.Get()) s->Focus(true);
  });
  engine::ui::Text* text = UIFactory::Label("Text", frame->Object(), Tr(kPlaceholder), UIFactory::kBodySize, UIFactory::SoftInk());
  text->GetRectTransform()->Stretch(40, 6, 40, 6);
  text->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
  GameObject* clear = BrowsePrefabs::PillButton("SearchClearBtn", bar, Tr("Clear"), UIFactory::Accent(), engine::Color::White(),
                                                [ref = search->GetRef<SearchBar>()] {
                                                  if (SearchBar* s = ref.Get()) s->Clear();
                                                });
  RectTransform::Of(clear)->Place({1, 0.5f}, {150, 96}, {-25, 0}, {1, 0.5f});

  // The results, over the panels below the bar.
  GameObject* panel = UIFactory::Element("SearchResults", root);
  // Starts right under the bar, at top + kHeight, so the field stays visible and usable while
  // results cover the rest.
  RectTransform::Of(panel)->Stretch(0, 0, 0, top + kHeight);
  UIFactory::Image("Background", panel, UIFactory::Backdrop())->GetRectTransform()->Stretch();
  engine::ui::Text* found = UIFactory::Label("Count", panel, "", UIFactory::kCaptionSize, UIFactory::SoftInk());
  found->GetRectTransform()->Place({0.5f, 1}, {1000, 60}, {0, -6}, {0.5f, 1});
  found->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  GameObject* area = UIFactory::Element("GridArea", panel);
  RectTransform::Of(area)->Stretch(0, 0, 0, 70);
  engine::ui::RecyclingListView* list =
      BrowsePrefabs::VerticalList("SearchList", area, BrowsePrefabs::kGridRow, BrowsePrefabs::GridRowHeight());
  list->bindRow = [ref = search->GetRef<SearchBar>()](GameObject* row, int index) {
    if (SearchBar* s = ref.Get()) s->BindRow(row, index);
  };
  list->SetRowCount(0);
  panel->SetActive(false);

  search->field = text->GetRef<engine::ui::Text>();
  search->count = found->GetRef<engine::ui::Text>();
  search->results = panel->GetRef();
  search->clearButton = clear->GetRef();
  search->box = frame->Object()->GetRef();
  search->grid = list->GetRef<engine::ui::RecyclingListView>();
  clear->SetActive(false);
  Built() = search->GetRef<SearchBar>();
}

SearchBar* SearchBar::InstanceOrNull() { return Built().Get(); }

void SearchBar::OnEnable() {
  // The plain this is valid because OnDisable drops the subscription. The query check keeps an
  // answer that arrives after clearing from opening the panel again.
  answered = GallerySearch::OnResults.Add([this] {
    if (!query.empty()) ShowResults();
  });
}

void SearchBar::OnDisable() {
  answered.Reset();
  focused = false;
}

void SearchBar::Focus(bool on) {
  focused = on;
  engine::TextEntry::Take();  // what was typed before the field took the keyboard is not its
  ShowText();
}

void SearchBar::ShowText() {
  engine::ui::Text* text = field.Get();
  if (!text) return;
  if (query.empty() && !focused) {
    text->SetText(Tr(kPlaceholder));
    text->color = UIFactory::SoftInk();
  } else {
    // The bar character is a caret drawn into the label only; the query never contains it.
    text->SetText(query + (focused ? "|" : ""));
    text->color = UIFactory::Ink();
  }
  if (GameObject* b = box.Get())
    if (auto* image = b->GetComponent<engine::ui::Image>()) image->color = focused ? DesignTokens::AccentSoft() : UIFactory::Panel();
  // Shown for an empty field too while it has the keyboard, since pressing it also gives up the
  // focus.
  if (GameObject* c = clearButton.Get()) c->SetActive(!query.empty() || focused);
}

void SearchBar::Update() {
  // Taken every frame, with or without focus, so that typing meant for something else does not
  // pile up and land in the field later.
  engine::TextEntry::Typed typed = engine::TextEntry::Take();
  // Escape gives up the keyboard but keeps the query and its results. Anything typed in the same
  // frame is dropped.
  if (focused && engine::Input::GetKeyDown(engine::Key::Escape)) {
    Focus(false);
    return;
  }
  if (focused && !typed.Empty()) {
    std::string before = query;
    // Erasing comes before appending: "cat" with one erasure and the text "r" becomes "car".
    for (int i = 0; i < typed.erased; ++i) engine::TextEntry::EraseLast(query);
    query += typed.text;
    if (query.size() > 200) query.resize(200);
    if (query != before) Run(false);
    // Has to follow Run, which sets askAt to the end of the pause. Overwriting it with the current
    // time lets the check below ask in this same frame.
    if (typed.submitted) askAt = engine::Time::UnscaledTimeSinceStart();
  }
  // A negative askAt means that no question is waiting. Each change of the query moves the time
  // on: edits at 1.0 and 1.2 seconds lead to one question at 1.55.
  if (askAt >= 0 && engine::Time::UnscaledTimeSinceStart() >= askAt) {
    askAt = -1;
    GallerySearch::Instance().AskServer(query);
  }
}

void SearchBar::SetQuery(const std::string& text) {
  query = text;
  Run(true);
}

// The query is emptied before Focus, whose ShowText reads it to decide whether the placeholder
// returns and the clear button goes.
void SearchBar::Clear() {
  query.clear();
  askAt = -1;
  GallerySearch::Instance().Clear();
  Focus(false);
  if (GameObject* panel = results.Get()) panel->SetActive(false);
}

void SearchBar::Run(bool askServer) {
  ShowText();
  // A query of nothing but spaces is treated as empty: the panel closes and a waiting question is
  // dropped.
  if (query.find_first_not_of(' ') == std::string::npos) {
    GallerySearch::Instance().Clear();
    if (GameObject* panel = results.Get()) panel->SetActive(false);
    askAt = -1;
    return;
  }
  // Query comes first because it stores the text that a server answer is compared with, and fills
  // the results that ShowResults reads.
  GallerySearch::Instance().Query(query);
  if (askServer) GallerySearch::Instance().AskServer(query);
  else askAt = engine::Time::UnscaledTimeSinceStart() + kServerPause;
  ShowResults();
}

// Runs for the local results and again for a server answer, so it sets the panel, the count and
// the rows anew from whatever the search holds now.
void SearchBar::ShowResults() {
  GameObject* panel = results.Get();
  if (!panel) return;
  panel->SetActive(true);
  const auto& found = GallerySearch::Instance().Results();
  // An own picture plays from where the coloring part reads artworks.
  std::optional<std::vector<MyPictures::Picture>> own;  // the list read once, when a result needs it
  for (const GallerySearch::Result& r : found) {
    if (!r.art || !MyPictures::IsOwn(*r.art)) continue;
    if (!own) own = MyPictures::List();
    for (const MyPictures::Picture& picture : *own)
      if (picture.file == r.art->filename()) MyPictures::PrepareToPlay(picture);
  }
  if (engine::ui::Text* text = count.Get())
    text->SetText(found.empty() ? engine::Format(Tr("No picture matches \"{0}\""), query)
                                : engine::Format(TrN("{0} picture", "{0} pictures", found.size()), found.size()));
  // Kept in a member because BindRow must divide the results by the same number that the row count
  // was worked out with.
  perRow = GlobalSceneManager::GetItemCountPerRow(nullptr);
  if (engine::ui::RecyclingListView* list = grid.Get())
    list->SetRowCount(GridRows::RowCount(static_cast<int>(found.size()), perRow));
}

void SearchBar::BindRow(GameObject* row, int index) {
  auto* item = row ? row->GetComponent<GalleryItem>() : nullptr;
  if (!item || index < 0) return;
  const auto& found = GallerySearch::Instance().Results();
  for (int k = 0; k < item->Count(); ++k) {
    RecentThumbnail* cell = item->GetThumbnail(k);
    if (!cell) continue;
    // With 3 per row, cell 1 of row 2 shows result 2 * 3 + 1 = 7.
    size_t i = static_cast<size_t>(index * perRow + k);
    // A row is reused for other indices, so cells beyond perRow or past the last result must be
    // switched off, or they would keep showing an earlier picture.
    if (k < perRow && i < found.size() && found[i].art) cell->SetupSVG(found[i].art, 0, false);
    else cell->Object()->SetActive(false);
  }
}
