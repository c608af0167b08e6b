/*
 * Builds the gallery screen and the category drawer in code, as trees of UI objects created
 * through templates. Register stores the two root builders; when one runs, it adds the screen
 * component to the root, and the smaller builders fill one panel each and write references to the
 * finished children into the fields of the component that owns them. Those fields are how the
 * screen classes later reach their lists, notices and panels. Optional pieces are built hidden.
 * Buttons and tabs hold references to their targets instead of raw pointers, so a press after the
 * target is gone does nothing.
 */
#include "app/gallery/views/GalleryPrefabs.h"

#include "app/common/Translate.h"
#include <algorithm>
#include <vector>

#include "app/gallery/views/BrowsePrefabs.h"
#include "app/ui-kit/UIFactory.h"
#include "app/gallery/views/ContentMovment.h"
#include "app/gallery/views/CategoryCell.h"
#include "app/gallery/views/FreestyleCategoryStrip.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/gallery/views/RateUI.h"
#include "app/common/ScreenNames.h"
#include "app/ui-kit/UIScreenManager.h"
#include "app/gallery/views/DrawerScreen.h"
#include "app/gallery/views/GalleryScreen.h"
#include "app/import/views/MyPicturesPanel.h"
#include "app/gallery/views/MyFeedsScreen.h"
#include "app/gallery/views/RecentScreen.h"
#include "app/gallery/views/StoryScreen.h"
#include "app/persistence/Utils.h"
#include "app/search/views/SearchBar.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rounded_sprites.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

using engine::Color;
using engine::GameObject;
using engine::ui::Image;
using engine::ui::RectTransform;

namespace {

// A null component gives an empty reference, so the result of a GetComponent can be passed
// straight in.
template <typename T>
engine::Ref<T> RefOf(T* component) {
  return component ? component->template GetRef<T>() : engine::Ref<T>();
}

// Calls a member of the component on the same screen when the button is pressed.
template <typename T>
void Wire(GameObject* button, T* target, void (T::*action)()) {
  engine::Ref<T> ref = RefOf(target);
  // The button must already carry a Button component, since the lookup is not checked. T is
  // deduced from both the target and the method, so the two have to name the same class.
  button->GetComponent<engine::ui::Button>()->onClick.AddPermanent([ref, action] {
    if (T* t = ref.Get()) (t->*action)();
  });
}

// Made hidden; the caller keeps the reference, and the owning screen decides when the notice
// shows. The category panel's notice is switched by GalleryScreen::ActivateCategories. The margins
// of 60 keep the wrapped lines off the sides.
engine::ui::Text* Notice(GameObject* parent, const std::string& text) {
  engine::ui::Text* label = UIFactory::Label("textInternet", parent, text, UIFactory::kBodySize, UIFactory::SoftInk());
  label->GetRectTransform()->Stretch(60, 0, 60, 0);
  label->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  label->SetWrap(true);
  label->Object()->SetActive(false);
  return label;
}

// The chip a pulled grid shows at its top while its new list is on the way.
GameObject* RefreshIndicator(GameObject* parent) {
  // Anchor and pivot both sit at the top centre, so the negative offset hangs the chip kSpaceM
  // below the panel's top edge, whatever the panel's height.
  Image* chip = UIFactory::RoundedPanel("RefreshIndicator", parent, DesignTokens::ToastFace(), DesignTokens::kPillRadius, false);
  chip->GetRectTransform()->Place({0.5f, 1}, {420, 96}, {0, -DesignTokens::kSpaceM}, {0.5f, 1});
  // Touches have to pass through the chip to the grid beneath, or a drag that begins on it would
  // not scroll the list.
  chip->raycastTarget = false;
  engine::ui::Text* label = UIFactory::Label("Text", chip->Object(), Tr("Refreshing") + "\u2026", DesignTokens::kCaptionSize,
                                             DesignTokens::OnAccent(), true);
  label->GetRectTransform()->Stretch();
  label->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  chip->Object()->SetActive(false);
  return chip->Object();
}

// A tab of a pair (the works panel): a toggle with a rounded face and a "Label" child.
engine::ui::Toggle* TabToggle(const std::string& name, GameObject* parent, const std::string& text, float x, float width) {
  GameObject* o = UIFactory::Element(name, parent);
  // Anchored at the parent's centre with x as the offset from it: two tabs in one row get opposite
  // offsets, and a tab alone in its holder gets 0.
  RectTransform::Of(o)->Place({0.5f, 0.5f}, {width, 100}, {x, 0});
  Image* face = UIFactory::Image("Face", o, Color::White());
  // A radius of 50 is half the height of 100, which makes the ends full half circles. If the
  // height changes, both radii have to change with it.
  engine::ui::RoundedSprites::MakeRounded(*face, 50);
  face->GetRectTransform()->Stretch();
  Image* on = UIFactory::Image("On", o, SVG::Utils::GetColorFromHex("#C577CF"));
  engine::ui::RoundedSprites::MakeRounded(*on, 50);
  on->GetRectTransform()->Stretch();
  // The On face covers Face completely, so it must let the touch through to the toggle's target
  // graphic.
  on->raycastTarget = false;
  engine::ui::Text* label = UIFactory::Label("Label", o, text, UIFactory::kCaptionSize, Color::White(), true);
  label->GetRectTransform()->Stretch();
  label->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  auto* toggle = o->AddComponent<engine::ui::Toggle>();
  toggle->SetTargetGraphic(face);
  toggle->SetCheckGraphic(on->Object());
  return toggle;
}

// A pressed tab stays on; choosing it runs the action.
void OnChosen(engine::ui::Toggle* toggle, MyFeedsScreen* screen, void (MyFeedsScreen::*action)()) {
  engine::Ref<MyFeedsScreen> ref = RefOf(screen);
  engine::Ref<engine::ui::Toggle> self = RefOf(toggle);
  toggle->onValueChanged.AddPermanent([ref, self, action](bool on) {
    // Any switch to off that reaches this handler is undone here. Code that moves the choice to
    // the other tab of a pair therefore has to turn this one off without raising onValueChanged,
    // or both tabs would end up on.
    if (!on) {
      // If this raised the event again, the handler would run with on set to true and repeat the
      // action for a tab that was chosen already.
      if (engine::ui::Toggle* t = self.Get()) t->SetIsOn(true, false);
      return;
    }
    if (MyFeedsScreen* s = ref.Get()) (s->*action)();
  });
}

// The recent, category, story artwork and works grids are made here with the same row template and
// row height, so a change to either reaches them together.
engine::ui::RecyclingListView* Grid(const std::string& name, GameObject* parent) {
  return BrowsePrefabs::VerticalList(name, parent, BrowsePrefabs::kGridRow, BrowsePrefabs::GridRowHeight());
}

// The latest, daily and freestyle tabs share this one panel. The list fills it, while the daily
// panel and the category strip are laid over it and start hidden.
void BuildRecentPanel(GameObject* panel) {
  auto* recent = panel->AddComponent<RecentScreen>();
  engine::ui::RecyclingListView* list = Grid("RecentList", panel);
  list->paddingBottom = 260;  // room for the strip or the coming-soon card over the bottom
  recent->mListView = RefOf(list);
  recent->content = RefOf(list->GetComponent<engine::ui::ScrollRect>()->Content());
  recent->textInternet = Notice(panel, Tr("No internet connection. Pull down to try again."))->Object()->GetRef();
  recent->refreshIndicator = RefreshIndicator(panel)->GetRef();

  // The daily panel: the featured artwork on top, the coming-soon card at the bottom.
  GameObject* daily = UIFactory::Element("DailyPanel", panel);
  RectTransform::Of(daily)->Stretch();
  GameObject* featured = UIFactory::Element("Featured", daily);
  RectTransform::Of(featured)->Place({0.5f, 1}, {1000, 300}, {0, 0}, {0.5f, 1});
  // The cell is itself made from a template, so kCell has to be registered by the time this
  // builder runs. Register calls BrowsePrefabs::Register before it registers the screens.
  GameObject* cell = engine::Resources::Instantiate(BrowsePrefabs::kCell, featured);
  cell->SetName("DailyThumbnail");
  RectTransform::Of(cell)->Place({1, 0.5f}, {270, 270}, {-60, 0}, {1, 0.5f});
  // The caption belongs to the cell, so it goes with it while no artwork is featured.
  engine::ui::Text* today =
      UIFactory::Label("TodayLabel", cell, Tr("Today's artwork"), UIFactory::kHeadingSize, UIFactory::Ink(), true);
  // Anchored to the cell's left edge with the pivot on the label's right edge, so the caption ends
  // 60 to the left of the cell. In the 1000 wide row the cell spans 670 to 940 and the caption 50
  // to 610.
  today->GetRectTransform()->Place({0, 0.5f}, {560, 120}, {-60, 0}, {1, 0.5f});
  today->SetAlignment(engine::ui::TextAnchor::MiddleRight);
  recent->dailyThumbnail = RefOf(cell->GetComponent<RecentThumbnail>());
  cell->SetActive(false);
  GameObject* soon = UIFactory::Element("CommingSoonDaily", daily);
  // The card covers 30 to 240 from the bottom, and the freestyle strip below covers 20 to 220.
  // Both stay inside the list's bottom padding of 260, so the last row can be scrolled clear of
  // them; a taller card or strip needs more padding.
  RectTransform::Of(soon)->Place({0.5f, 0}, {940, 210}, {0, 30}, {0.5f, 0});
  UIFactory::RoundedPanel("Card", soon, UIFactory::Ink(), UIFactory::kPanelRadius, true)->GetRectTransform()->Stretch();
  // RoundedPanel, asked for a shadow, leaves a sibling named after the panel with "Shadow" added,
  // so this lookup has to follow that call and use the same name. The negative margins let the
  // shadow stick out 22 at the sides, 30 below and 14 above, which makes it seem to fall
  // downwards.
  soon->FindChild("CardShadow")->GetComponent<RectTransform>()->Stretch(-22, -30, -22, -14);
  engine::ui::Text* soonText = UIFactory::Label("Text", soon, Tr("Today's artwork is coming soon"), UIFactory::kBodySize,
                                                Color::White(), true);
  soonText->GetRectTransform()->Place({0.5f, 1}, {880, 90}, {0, -20}, {0.5f, 1});
  soonText->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  // A translation can be much longer than the English text, so the line may shrink to 24 before it
  // overflows its 880 wide box.
  soonText->SetBestFit(true, 24, UIFactory::kBodySize);
  engine::ui::Text* timer = UIFactory::Label("TimerDaily", soon, "", UIFactory::kHeadingSize, UIFactory::Accent(), true);
  timer->GetRectTransform()->Place({0.5f, 0}, {880, 90}, {0, 20}, {0.5f, 0});
  timer->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  recent->timerDaily = RefOf(timer);
  timer->Object()->SetActive(false);
  recent->commingSoonDaily = soon->GetRef();
  soon->SetActive(false);
  recent->dailyPanel = daily->GetRef();
  // GalleryScreen::ShowRecentTab switches this on for the daily tab and off for the other two tabs
  // that share the panel.
  daily->SetActive(false);

  // The freestyle category strip along the bottom, with arrows that step it.
  GameObject* strip = UIFactory::Element("FreestyleCategories", panel);
  RectTransform* srt = RectTransform::Of(strip);
  // Anchored to both bottom corners, so the strip follows the panel's width. The size's width is
  // added to that span, which is why it is 0 here.
  srt->SetAnchors({0, 0}, {1, 0});
  srt->SetPivot({0.5f, 0});
  srt->SetSizeDelta({0, 200});
  srt->SetAnchoredPosition({0, 20});
  Image* sheet = UIFactory::RoundedPanel("Sheet", strip, UIFactory::Panel(), 40, true);
  sheet->GetRectTransform()->Stretch(20, 0, 20, 0);
  strip->FindChild("SheetShadow")->GetComponent<RectTransform>()->Stretch(0, -24, 0, -10);
  // The image is fully clear and draws nothing; it is there so that a drag starting between the
  // cells still has something to land on.
  Image* viewHit = UIFactory::Image("Strip", strip, {1, 1, 1, 0});
  GameObject* view = viewHit->Object();
  // Each arrow is 100 wide and sits 30 from its edge, so it ends at 130, exactly where the masked
  // view begins. Cells scroll out of sight beside the arrows and not under them.
  RectTransform::Of(view)->Stretch(130, 20, 130, 20);
  view->AddComponent<engine::ui::RectMask>();
  GameObject* row = UIFactory::Element("Content", view);
  RectTransform* rrt = RectTransform::Of(row);
  // The row is as tall as the view and starts with no width. With its anchors and pivot on the
  // left, it grows to the right as it is widened, and the first cell stays at the left edge.
  rrt->SetAnchors({0, 0}, {0, 1});
  rrt->SetPivot({0, 0.5f});
  rrt->SetSizeDelta({0, 0});
  auto* scroll = view->AddComponent<engine::ui::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->SetContent(rrt);
  auto* mover = view->AddComponent<ContentMovment>();
  auto* cells = view->AddComponent<FreestyleCategoryStrip>();
  cells->content = row->GetRef();
  cells->cellTemplate = BrowsePrefabs::kStripCell;
  // The empty last argument means no press action at creation; Wire adds it below, once the target
  // component exists. The same goes for the other buttons built this way.
  GameObject* left = BrowsePrefabs::PillButton("StripLeftBtn", strip, "\u2039", UIFactory::Accent(), Color::White(), {});
  RectTransform::Of(left)->Place({0, 0.5f}, {100, 140}, {30, 0}, {0, 0.5f});
  Wire(left, mover, &ContentMovment::Left);
  GameObject* right = BrowsePrefabs::PillButton("StripRightBtn", strip, "\u203A", UIFactory::Accent(), Color::White(), {});
  RectTransform::Of(right)->Place({1, 0.5f}, {100, 140}, {-30, 0}, {1, 0.5f});
  Wire(right, mover, &ContentMovment::Right);
  recent->freestyleCategories = strip->GetRef();
  strip->SetActive(false);
}

// This panel has no component of its own. GalleryScreen drives the grid itself, so the references
// go into the screen's fields, where the other panel builders fill those of a panel component.
void BuildCategoryPanel(GameObject* panel, GalleryScreen* screen) {
  engine::ui::Text* title = UIFactory::Label("CategoryTitle", panel, "", UIFactory::kHeadingSize, UIFactory::Ink(), true);
  title->GetRectTransform()->Place({0.5f, 1}, {1000, 100}, {0, -10}, {0.5f, 1});
  title->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  GameObject* area = UIFactory::Element("GridArea", panel);
  // The top margin of 110 is the title's height of 100 plus its offset of 10, so the grid starts
  // right under it.
  RectTransform::Of(area)->Stretch(0, 0, 0, 110);
  engine::ui::RecyclingListView* list = Grid("CategoryList", area);
  screen->mListView = RefOf(list);
  screen->categoryContainer = RefOf(list->GetComponent<engine::ui::ScrollRect>()->Content());
  screen->categoryTitle = RefOf(title);
  screen->textInternet = Notice(panel, Tr("No internet connection. Pull down to try again."))->Object()->GetRef();
  screen->refreshIndicator = RefreshIndicator(panel)->GetRef();
}

// Two pages share the panel: the list of stories, and the artworks of one story under a header.
// The list page starts visible and the artworks page hidden, and the header's button leads back
// through StoryScreen::ShowStoryList.
void BuildStoryPanel(GameObject* panel) {
  auto* story = panel->AddComponent<StoryScreen>();
  GameObject* listPanel = UIFactory::Element("CategoriesScreen", panel);
  RectTransform::Of(listPanel)->Stretch();
  story->mListView_StoryScreen = RefOf(BrowsePrefabs::VerticalList("StoryList", listPanel, BrowsePrefabs::kStoryRow, 300));
  story->CategoriesScreen = listPanel->GetRef();

  GameObject* page = UIFactory::Element("ArtworksScreen", panel);
  RectTransform::Of(page)->Stretch();
  GameObject* header = UIFactory::Element("StoryHeader", page);
  RectTransform::Of(header)->Place({0.5f, 1}, {1000, 260}, {0, -10}, {0.5f, 1});
  UIFactory::RoundedPanel("Card", header, UIFactory::Panel(), UIFactory::kPanelRadius, true)->GetRectTransform()->Stretch();
  header->FindChild("CardShadow")->GetComponent<RectTransform>()->Stretch(-22, -30, -22, -14);
  Image* icon = UIFactory::Image("CategoryImage", header, Color::White());
  icon->GetRectTransform()->Place({0, 0.5f}, {200, 200}, {30, 0}, {0, 0.5f});
  icon->SetPreserveAspect(true);
  icon->raycastTarget = false;
  engine::ui::Text* title = UIFactory::Label("TxtTitle", header, "", UIFactory::kHeadingSize, UIFactory::Ink(), true);
  // The icon ends at 230 and the title runs from 250 to 720, short of the back button, which
  // starts at 756 in the 1000 wide header. Widening the title or the button uses up that gap of
  // 36.
  title->GetRectTransform()->Place({0, 1}, {470, 80}, {250, -30}, {0, 1});
  title->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
  title->SetBestFit(true, 28, UIFactory::kHeadingSize);
  engine::ui::Text* description =
      UIFactory::Label("TxtDescription", header, "", UIFactory::kCaptionSize, UIFactory::SoftInk(), false);
  // Anchored at the bottom, it reaches from 20 to 150. The back button's lower edge is at 156, so
  // the description can run to 950 beneath it, wider than the title.
  description->GetRectTransform()->Place({0, 0}, {700, 130}, {250, 20}, {0, 0});
  description->SetAlignment(engine::ui::TextAnchor::UpperLeft);
  description->SetWrap(true);
  description->SetBestFit(true, 22, UIFactory::kCaptionSize);
  GameObject* back = BrowsePrefabs::PillButton("StoriesBackBtn", header, Tr("All stories"), UIFactory::Accent(),
                                               Color::White(), {});
  RectTransform::Of(back)->Place({1, 1}, {220, 80}, {-24, -24}, {1, 1});
  Wire(back, story, &StoryScreen::ShowStoryList);
  GameObject* area = UIFactory::Element("GridArea", page);
  // The header ends at 270, 10 of offset plus 260 of height, which leaves 20 between it and the
  // grid.
  RectTransform::Of(area)->Stretch(0, 0, 0, 290);
  story->mListView_StoryArtworks = RefOf(Grid("StoryArtworks", area));
  story->CategoryImage = RefOf(icon);
  story->TxtTitle = RefOf(title);
  story->TxtDescription = RefOf(description);
  story->ArtworksScreen = page->GetRef();
  page->SetActive(false);
}

// The works panel's empty state: a line of text and the way to pictures to start.
GameObject* BuildWorksEmptyState(GameObject* area, GalleryScreen* screen) {
  GameObject* empty = UIFactory::Element("EmptyState", area);
  // Centred in the grid's room, which is short on a landscape window.
  RectTransform::Of(empty)->Place({0.5f, 0.5f}, {900, 250});
  engine::ui::Text* line = UIFactory::Label("Text", empty, Tr("Your pictures will appear here"),
                                            DesignTokens::kHeadingSize, DesignTokens::SoftInk(), true);
  line->GetRectTransform()->Place({0.5f, 1}, {900, 100}, {0, 0}, {0.5f, 1});
  line->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  line->SetBestFit(true, DesignTokens::kSmallSize, DesignTokens::kHeadingSize);
  GameObject* go = UIFactory::StyledButton("EmptyLatestBtn", empty, Tr("Go to Latest"), ButtonStyle::Primary);
  RectTransform::Of(go)->Place({0.5f, 1}, {520, DesignTokens::kButtonHeight}, {0, -110}, {0.5f, 1});
  // The button lives in the works panel, but the press goes to the gallery screen, where tabs are
  // changed. ShowLatestTab hides the works panel, and this empty state goes with it.
  Wire(go, screen, &GalleryScreen::ShowLatestTab);
  empty->SetActive(false);
  return empty;
}

// Measured from the top, the mode tabs take 10 to 120, the progress tabs 130 to 240, and the grid
// starts at 260. Moving or resizing a row means changing the grid's top margin as well.
void BuildWorksPanel(GameObject* panel, GalleryScreen* screen) {
  auto* works = panel->AddComponent<MyFeedsScreen>();
  GameObject* content = UIFactory::Element("Container", panel);
  RectTransform::Of(content)->Stretch();
  works->container = RefOf(RectTransform::Of(content));
  GameObject* modes = UIFactory::Element("Modes", content);
  RectTransform::Of(modes)->Place({0.5f, 1}, {1000, 110}, {0, -10}, {0.5f, 1});
  // At 440 wide and 240 off centre the two tabs span -460 to -20 and 20 to 460, leaving 40 between
  // them inside the 1000 wide row.
  engine::ui::Toggle* numbered = TabToggle("NumberedTab", modes, Tr("By number"), -240, 440);
  engine::ui::Toggle* freestyle = TabToggle("FreestyleTab", modes, Tr("Freestyle"), 240, 440);
  // The entries carry no label of what they stand for, so their order matters: numbered before
  // freestyle here, and in progress before finished in toggles below.
  works->states = {RefOf(numbered), RefOf(freestyle)};
  OnChosen(numbered, works, &MyFeedsScreen::SetBasicMode);
  OnChosen(freestyle, works, &MyFeedsScreen::SetFreestyleMode);
  GameObject* progressTab = UIFactory::Element("ProgressTabHolder", content);
  // The two holders are 480 wide and 250 off centre, so they span -490 to -10 and 10 to 490 and do
  // not overlap.
  RectTransform::Of(progressTab)->Place({0.5f, 1}, {480, 110}, {-250, -130}, {0.5f, 1});
  GameObject* finishedTab = UIFactory::Element("FinishedTabHolder", content);
  RectTransform::Of(finishedTab)->Place({0.5f, 1}, {480, 110}, {250, -130}, {0.5f, 1});
  engine::ui::Toggle* inProgress = TabToggle("InProgressTab", progressTab, Tr("In progress"), 0, 440);
  engine::ui::Toggle* finished = TabToggle("FinishedTab", finishedTab, Tr("Finished"), 0, 440);
  works->toggles = {RefOf(inProgress), RefOf(finished)};
  OnChosen(inProgress, works, &MyFeedsScreen::SetCurrentdWorks);
  OnChosen(finished, works, &MyFeedsScreen::SetFinishedWorks);
  GameObject* area = UIFactory::Element("GridArea", content);
  RectTransform::Of(area)->Stretch(0, 170, 0, 260);  // the row of My pictures and Import below
  works->mListView = RefOf(Grid("WorksList", area));
  MyPicturesPanel::AddButtons(content);
  works->emptyState = BuildWorksEmptyState(area, screen)->GetRef();
}

// The dim, the card and the RateUI component all hang on this one object, so switching it shows or
// hides the whole prompt. It starts hidden, and GalleryScreen::CheckToShowRatePop switches it on
// through rateScreen.
void BuildRatePrompt(GameObject* prompt) {
  RectTransform::Of(prompt)->Stretch();
  Image* dim = UIFactory::Image("Dim", prompt, UIFactory::Dim());
  dim->GetRectTransform()->Stretch();
  GameObject* card = UIFactory::Element("Card", prompt);
  RectTransform::Of(card)->Place({0.5f, 0.5f}, {900, 560});
  UIFactory::RoundedPanel("Panel", card, UIFactory::Panel(), UIFactory::kPanelRadius, true)->GetRectTransform()->Stretch();
  card->FindChild("PanelShadow")->GetComponent<RectTransform>()->Stretch(-28, -34, -28, -22);
  engine::ui::Text* title = UIFactory::Label("Title", card, Tr("Enjoying Numbrush?"), UIFactory::kTitleSize, UIFactory::Ink(), true);
  title->GetRectTransform()->Place({0.5f, 1}, {820, 110}, {0, -50}, {0.5f, 1});
  title->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  engine::ui::Text* text = UIFactory::Label("Message", card, Tr("A rating in the store helps us make more pictures."),
                                            UIFactory::kBodySize, UIFactory::SoftInk());
  text->GetRectTransform()->Place({0.5f, 1}, {800, 150}, {0, -170}, {0.5f, 1});
  text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  text->SetWrap(true);
  auto* rate = prompt->AddComponent<RateUI>();
  GameObject* yes = BrowsePrefabs::PillButton("RateYesBtn", card, Tr("Rate now"), UIFactory::Accent(), Color::White(), {});
  UIFactory::ApplyButtonStyle(*yes, ButtonStyle::Primary);
  // The buttons span -390 to -10 and 10 to 390 around the card's centre, so a longer label has to
  // fit within 380.
  RectTransform::Of(yes)->Place({0.5f, 0}, {380, 120}, {-200, 50}, {0.5f, 0});
  Wire(yes, rate, &RateUI::Yes);
  GameObject* no = BrowsePrefabs::PillButton("RateNoBtn", card, Tr("Later"), UIFactory::Backdrop(), UIFactory::Ink(), {});
  UIFactory::ApplyButtonStyle(*no, ButtonStyle::Secondary);
  RectTransform::Of(no)->Place({0.5f, 0}, {380, 120}, {200, 50}, {0.5f, 0});
  Wire(no, rate, &RateUI::No);
  prompt->SetActive(false);
}

// The component is added before the panels because the panel builders and the buttons need it as
// their target. Its references are filled in further down, and all of them have to be set before
// its Awake runs: with an empty mListView, Awake would bind no rows to the category grid.
void BuildGalleryScreen(GameObject& root) {
  UIFactory::MakeCanvas(root, 5);
  RectTransform::Of(&root)->Stretch();
  UIFactory::Image("Background", &root, UIFactory::Backdrop())->GetRectTransform()->Stretch();
  auto* screen = root.AddComponent<GalleryScreen>();
  screen->isRootScreen = true;

  // Header: menu, title, settings ("Reset all" is in the settings, out of the way).
  GameObject* header = UIFactory::Element("Header", &root);
  RectTransform* hrt = RectTransform::Of(header);
  hrt->SetAnchors({0, 1}, {1, 1});
  hrt->SetPivot({0.5f, 1});
  hrt->SetSizeDelta({0, GalleryPrefabs::kHeaderHeight});
  GameObject* menu = BrowsePrefabs::PillButton("MenuBtn", header, "\u2261 " + Tr("Categories"), UIFactory::Accent(),
                                               Color::White(), {});
  RectTransform::Of(menu)->Place({0, 0.5f}, {340, 110}, {30, 0}, {0, 0.5f});
  Wire(menu, screen, &GalleryScreen::OnMenuPress);
  engine::ui::Text* title = UIFactory::Label("Title", header, "Numbrush", UIFactory::kTitleSize, UIFactory::Accent(), true);
  title->GetRectTransform()->Place({0.5f, 0.5f}, {420, 110}, {0, 0});
  title->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  title->SetBestFit(true, 36, UIFactory::kHeadingSize);
  // This action is passed in directly because it needs no component of this screen; the screen
  // manager is looked up when the button is pressed.
  GameObject* settings = BrowsePrefabs::PillButton("SettingsBtn", header, "\u2699", UIFactory::Panel(), UIFactory::Ink(), [] {
    UIScreenManager::Instance()->Show(ScreenNames::SETTINGS_SCREEN);
  });
  RectTransform::Of(settings)->Place({1, 0.5f}, {110, 110}, {-30, 0}, {1, 0.5f});

  // Tabs.
  GameObject* tabs = UIFactory::Element("Tabs", &root);
  RectTransform* trt = RectTransform::Of(tabs);
  trt->SetAnchors({0, 1}, {1, 1});
  trt->SetPivot({0.5f, 1});
  trt->SetSizeDelta({0, GalleryPrefabs::kTabsHeight});
  trt->SetAnchoredPosition({0, -GalleryPrefabs::kHeaderHeight});
  struct Tab {
    const char* name;
    const char* label;
    void (GalleryScreen::*action)();
  };
  // The order of this table is the tab numbering that GalleryScreen uses: Latest is 0, Daily 1,
  // Freestyle 2, Stories 3 and My works 4. Reordering or inserting a row means changing the
  // numbers passed to ShowRecentTab and ShowOnly too. TrNoop only marks the text here, and Tr
  // translates it in the loop below.
  const Tab kTabs[] = {{"TabLatest", TrNoop("Latest"), &GalleryScreen::ShowLatestTab},
                       {"TabDaily", TrNoop("Daily"), &GalleryScreen::ShowDailyTab},
                       {"TabFreestyle", TrNoop("Freestyle"), &GalleryScreen::ShowFreestyleTab},
                       {"TabStories", TrNoop("Stories"), &GalleryScreen::ShowStoriesTab},
                       {"TabMyWorks", TrNoop("My works"), &GalleryScreen::ShowMyWorksTab}};
  // Each pill as wide as its label and some room, the row centred; a row wider than the
  // screen's room gives every pill the same share less.
  const float gap = DesignTokens::kSpaceS, padding = DesignTokens::kSpaceM, room = 1080 - 2 * DesignTokens::kSpaceM;
  std::vector<GameObject*> pills;
  std::vector<float> widths;
  for (const Tab& tab : kTabs) {
    GameObject* button = BrowsePrefabs::PillButton(tab.name, tabs, Tr(tab.label), UIFactory::Panel(), UIFactory::Accent(), {});
    float width = 0;
    // HighlightTab finds the label by the same child name, "Text", when it recolours the tabs.
    if (auto* label = button->FindChild("Text")->GetComponent<engine::ui::Text>()) {
      label->SetBestFit(false);
      label->SetFontSize(DesignTokens::kCaptionSize);  // one size across the tabs
      label->SetWrap(false);
      label->GetRectTransform()->Stretch(4, 0, 4, 0);
      // Measured by its letters (an average sans letter is 0.58 em), not by the font
      // found on the machine, so the row is laid out the same everywhere.
      float letters = 0;
      // Counts characters and not bytes: in UTF-8 every byte after the first of a character has
      // the form 10xxxxxx and is skipped. A two-byte letter such as é adds 1, and "My works" gives
      // 8.
      for (unsigned char c : label->GetText()) letters += (c & 0xC0) != 0x80;
      width = letters * 0.58f * DesignTokens::kCaptionSize + 2 * padding;
    }
    Wire(button, screen, tab.action);
    // HighlightTab compares the position in this list with the tab number, so the buttons are
    // pushed in table order and none may be left out.
    screen->tabButtons.push_back(button->GetRef());
    pills.push_back(button);
    widths.push_back(width);
  }
  // There is one gap fewer than there are pills. The subtraction is unsigned, so the table must
  // not be empty.
  float total = gap * static_cast<float>(pills.size() - 1);
  for (float w : widths) total += w;
  // Only the pills give way, not the gaps. With a total of 1100, a room of 1000 and five pills,
  // each pill loses 20.
  float shrink = total > room ? (total - room) / static_cast<float>(pills.size()) : 0;
  // x is the left edge of the next pill, measured from the middle of the bar. A row of 800 starts
  // at -400, and a shrunk row fills the room exactly, hence the smaller of the two.
  float x = -std::min(total, room) / 2;
  for (size_t i = 0; i < pills.size(); ++i) {
    float width = widths[i] - shrink;
    // Placed by its centre: with x at -400 and a width of 150 the centre is -325, and the next
    // pill starts one gap after -250.
    RectTransform::Of(pills[i])->Place({0.5f, 0.5f}, {width, 96}, {x + width / 2, 0});
    UIFactory::MirrorForReading(pills[i]);  // right to left, the first tab is rightmost
    x += width + gap;
  }

  // The panels under the tabs.
  GameObject* panels = UIFactory::Element("Panels", &root);
  // The margin leaves room for the header, the tabs and the search bar, which is built below at
  // the end of the first two. The three heights have to stay in step, or the panels would slide
  // under the bar.
  RectTransform::Of(panels)->Stretch(0, 0, 0, GalleryPrefabs::kHeaderHeight + GalleryPrefabs::kTabsHeight + SearchBar::kHeight);
  auto panel = [&](const char* name) {
    GameObject* o = UIFactory::Element(name, panels);
    RectTransform::Of(o)->Stretch();
    return o;
  };
  // This panel stays active while the other three are hidden, which matches tab 0 being
  // highlighted at the first show.
  GameObject* recent = panel("ScreenRecent");
  BuildRecentPanel(recent);
  GameObject* gallery = panel("ScreenGallery");
  BuildCategoryPanel(gallery, screen);
  gallery->SetActive(false);
  GameObject* story = panel("StoryScreen");
  BuildStoryPanel(story);
  story->SetActive(false);
  GameObject* works = panel("ScreenMyWorks");
  BuildWorksPanel(works, screen);
  works->SetActive(false);
  // ShowOnly goes through these four references to hide the panels that were not chosen. A new
  // panel needs a field here and a place in that list, or it would stay visible behind the others.
  screen->ScreenRecent = recent->GetRef();
  screen->ScreenGallery = gallery->GetRef();
  screen->StoryScreen = story->GetRef();
  screen->ScreenMyWorks = works->GetRef();
  SearchBar::Build(&root, GalleryPrefabs::kHeaderHeight + GalleryPrefabs::kTabsHeight);

  // Built after the header, the panels and the search bar, so that its dim lies over them.
  GameObject* prompt = UIFactory::Element("RateScreen", &root);
  BuildRatePrompt(prompt);
  screen->rateScreen = prompt->GetRef();
}

void BuildDrawerScreen(GameObject& root) {
  UIFactory::MakeCanvas(root, 20);
  RectTransform::Of(&root)->Stretch();
  auto* drawer = root.AddComponent<DrawerScreen>();
  drawer->isModal = true;
  // The dimmed rest of the screen closes the drawer.
  Image* dim = UIFactory::Image("Dim", &root, UIFactory::Dim());
  dim->GetRectTransform()->Stretch();
  dim->Object()->AddComponent<engine::ui::Button>()->onClick.AddPermanent([ref = RefOf(drawer)] {
    if (DrawerScreen* d = ref.Get()) d->OnBack();
  });
  // The sheet comes after the dim and lies in front of it, so a press on the sheet does not count
  // as a press on the dimmed rest. It is 820 wide, fixed to the left edge and as tall as the
  // screen.
  GameObject* sheet = UIFactory::Element("Sheet", &root);
  RectTransform* srt = RectTransform::Of(sheet);
  srt->SetAnchors({0, 0}, {0, 1});
  srt->SetPivot({0, 0.5f});
  srt->SetSizeDelta({820, 0});
  UIFactory::Image("Panel", sheet, UIFactory::Backdrop())->GetRectTransform()->Stretch();
  engine::ui::Text* title = UIFactory::Label("Title", sheet, Tr("Categories"), UIFactory::kTitleSize, UIFactory::Ink(), true);
  title->GetRectTransform()->Place({0, 1}, {500, 120}, {40, -30}, {0, 1});
  title->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
  GameObject* close = BrowsePrefabs::PillButton("CloseBtn", sheet, "\u2715", UIFactory::Accent(), Color::White(), {});
  RectTransform::Of(close)->Place({1, 1}, {120, 120}, {-30, -30}, {1, 1});
  // The method is named through AScreen, so the target has to be passed as an AScreen too; with
  // the plain drawer pointer T would be deduced as two different types and the call would not
  // compile.
  Wire(close, static_cast<AScreen*>(drawer), &AScreen::OnBack);
  GameObject* area = UIFactory::Element("ListArea", sheet);
  // The title and the close button both end 150 below the top, which leaves 30 above the list.
  RectTransform::Of(area)->Stretch(0, 0, 0, 180);
  drawer->mListView = RefOf(BrowsePrefabs::VerticalList("CategoryList", area, BrowsePrefabs::kDrawerRow, 150));
}

}  // namespace

// Can be called repeatedly: a name that already has a template is left alone, so one registered
// earlier under the same name stays in force. Nothing is built here; the builders are handed over
// as functions.
void GalleryPrefabs::Register() {
  BrowsePrefabs::Register();
  if (!engine::Resources::HasTemplate(kGalleryScreen)) engine::Resources::RegisterTemplate(kGalleryScreen, BuildGalleryScreen);
  if (!engine::Resources::HasTemplate(kDrawerScreen)) engine::Resources::RegisterTemplate(kDrawerScreen, BuildDrawerScreen);
}
