/*
 * Builds the settings screen in code and registers it as a resource template. Register ties the
 * screen's path to BuildSettings, which puts a SettingsScreens component on the root, adds the
 * title, the back button, a phone and a tablet layout and the hidden policy panel, and hands the
 * screen references to what it works with later. Both layouts come from the same Entries list
 * through Layout, which places the buttons, turns switches into rows with MakeSwitchRow and binds
 * presses with Wire. The component must exist before the buttons, since their presses are bound to
 * it.
 */
#include "app/settings/SettingsPrefabs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/Translate.h"
#include "app/ui-kit/UIFactory.h"
#include "app/common/ScreenNames.h"
#include "app/settings/SettingSwitch.h"
#include "app/settings/SettingsScreens.h"
#include "engine/ui/rounded_sprites.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

using engine::Color;
using engine::GameObject;
using engine::ui::RectTransform;

namespace {

using Action = void (SettingsScreens::*)();

// Calls the screen's member when the button is pressed.
void Wire(GameObject* button, SettingsScreens* screen, Action action) {
  // Weak, so a press after the screen is gone does nothing.
  engine::Ref<SettingsScreens> ref = screen->GetRef<SettingsScreens>();
  button->GetComponent<engine::ui::Button>()->onClick.AddPermanent([ref, action] {
    if (SettingsScreens* s = ref.Get()) (s->*action)();
  });
}

// One settings button. The label stays untranslated here and goes through Tr in Layout; accent
// also gives the entry a full-width row with a switch.
struct Entry {
  const char* name;
  const char* label;
  Action action;
  bool accent;  // the two switches stand out
};

// Built on the first call and shared by both layouts; the list order is the order on the screen.
// BuildSettings needs the notification, auto next and statistics entries to be here, since it
// takes references from their labels.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"NotificationBt", SettingsScreens::kDisableNotification, &SettingsScreens::DisableNotification, true},
      {"AutoNextBt", SettingsScreens::kAutoNextOn, &SettingsScreens::OnAutoNextColor, true},
      {"StatisticsBt", SettingsScreens::kStatisticsOff, &SettingsScreens::OnStatistics, true},
      {SettingsScreens::kColourAidButton, SettingsScreens::kColourAidOff, &SettingsScreens::OnColourAid, true},
      {SettingsScreens::kLargerNumbersButton, SettingsScreens::kLargerNumbersOff, &SettingsScreens::OnLargerNumbers, true},
      {SettingsScreens::kInterfaceScaleButton, TrNoop("Interface size: from the desktop"), &SettingsScreens::OnInterfaceScale, false},
      {"RateBt", TrNoop("Rate us"), &SettingsScreens::RateUs, false},
      {"ShareBt", TrNoop("Share the app"), &SettingsScreens::ShareApp, false},
      {"ContactBt", TrNoop("Contact us"), &SettingsScreens::ContactUs, false},
      {"SuggestionBt", TrNoop("Send a suggestion"), &SettingsScreens::Suggestion, false},
      {"PolicyBt", TrNoop("Privacy policy"), &SettingsScreens::OpenPolicy, false},
      {"BackUpBt", TrNoop("Back up my works"), &SettingsScreens::BackUpWorks, false},
      {"RestoreBt", TrNoop("Restore from a backup"), &SettingsScreens::RestoreWorks, false},
      {"ResetAllBtn", TrNoop("Reset all"), &SettingsScreens::ResetAll, false},
  };
  return entries;
}

// The name a switch row shows for its setting, and the state label that reads "on".
struct SwitchNaming {
  const char* name;
  const char* onText;
};
// An action without its own line here is named as usage statistics, so a new switch needs a line
// of its own. onText must be the text the label shows in the on state: notifications count as on
// while it reads kDisableNotification.
SwitchNaming NamingOf(Action action) {
  if (action == &SettingsScreens::DisableNotification) return {TrNoop("Notifications"), SettingsScreens::kDisableNotification};
  if (action == &SettingsScreens::OnAutoNextColor) return {TrNoop("Auto next number"), SettingsScreens::kAutoNextOn};
  if (action == &SettingsScreens::OnColourAid) return {TrNoop("Colour symbols"), SettingsScreens::kColourAidOn};
  if (action == &SettingsScreens::OnLargerNumbers) return {TrNoop("Larger numbers"), SettingsScreens::kLargerNumbersOn};
  return {TrNoop("Usage statistics"), SettingsScreens::kStatisticsOn};
}

// Turns a settings button into a switch row: the setting's name, the state label under it
// (the screen's own text), and a switch at the right end that shows the state.
void MakeSwitchRow(GameObject* button, Action action) {
  UIFactory::ApplyButtonStyle(*button, ButtonStyle::Secondary);
  if (auto* face = button->GetComponent<engine::ui::Image>()) face->color = DesignTokens::Panel();
  // The label StyledButton made becomes the state line in the lower half of the 140-unit row: 70
  // units are kept free above it for the name, and the right inset keeps it clear of the switch.
  auto* state = button->FindChild("Text")->GetComponent<engine::ui::Text>();
  state->GetRectTransform()->Stretch(DesignTokens::kSpaceL, DesignTokens::kSpaceS, DesignTokens::kSwitchWidth + 60, 70);
  state->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
  state->SetBestFit(true, DesignTokens::kSmallSize - 6, DesignTokens::kCaptionSize - 6);
  state->SetStyle(engine::ui::FontStyle::Normal);
  state->color = DesignTokens::SoftInk();
  SwitchNaming naming = NamingOf(action);
  engine::ui::Text* name = UIFactory::Label("Name", button, Tr(naming.name), DesignTokens::kBodySize, DesignTokens::Ink(), true);
  name->GetRectTransform()->Stretch(DesignTokens::kSpaceL, 56, DesignTokens::kSwitchWidth + 60, DesignTokens::kSpaceS);
  name->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
  name->SetBestFit(true, DesignTokens::kSmallSize, DesignTokens::kBodySize);
  name->SetWrap(false);  // the name shrinks rather than breaks (the tablet's narrow columns)
  state->SetWrap(false);
  engine::ui::Image* track = UIFactory::Image("SwitchTrack", button, DesignTokens::Line());
  engine::ui::RoundedSprites::MakeRounded(*track, static_cast<int>(DesignTokens::kSwitchHeight / 2));
  track->GetRectTransform()->Place({1, 0.5f}, {DesignTokens::kSwitchWidth, DesignTokens::kSwitchHeight},
                                   {-DesignTokens::kSpaceL, 0}, {1, 0.5f});
  // Presses must fall through to the button, as the switch itself handles none.
  track->raycastTarget = false;
  engine::ui::Image* knob = UIFactory::Image("SwitchKnob", track->Object(), DesignTokens::Panel());
  // The knob is 16 units smaller than the track is high and its radius is half its own size, so it
  // is a circle with an 8-unit margin.
  engine::ui::RoundedSprites::MakeRounded(*knob, static_cast<int>(DesignTokens::kSwitchHeight / 2 - 8));
  knob->GetRectTransform()->Place({0.5f, 0.5f}, {DesignTokens::kSwitchHeight - 16, DesignTokens::kSwitchHeight - 16});
  knob->raycastTarget = false;
  // The state is not painted here: SettingSwitch compares the label with onText in its Update and
  // sets the colour and the knob from the result.
  auto* look = button->AddComponent<SettingSwitch>();
  look->stateLabel = state->GetRef<engine::ui::Text>();
  look->track = track->GetRef<engine::ui::Image>();
  look->knob = knob->GetRef<engine::ui::Image>();
  look->onText = Tr(naming.onText);  // the state label shows the translated text
}

// The labels of one layout's switches.
struct SwitchLabels {
  engine::ui::Text* notification = nullptr;
  engine::ui::Text* autoNext = nullptr;
  engine::ui::Text* statistics = nullptr;
};

// Settings rows are secondary buttons, switches aside; "Reset all" destroys.
ButtonStyle StyleOf(const Entry& e) {
  return e.action == &SettingsScreens::ResetAll ? ButtonStyle::Destructive : ButtonStyle::Secondary;
}

// One layout: the buttons in columns; fills the labels of the switches.
// The entries scroll when they are taller than the screen (a landscape window).
GameObject* Layout(const char* name, GameObject* root, SettingsScreens* screen, int columns, SwitchLabels& labels) {
  engine::ui::Image* view = UIFactory::Image(name, root, {1, 1, 1, 0});  // drags between rows reach the view
  // The top 260 units stay free for the title and the back button, which end 230 and 225 units
  // down.
  view->GetRectTransform()->Stretch(0, 0, 0, 260);
  view->Object()->AddComponent<engine::ui::RectMask>();
  GameObject* content = UIFactory::Element("Rows", view->Object());
  RectTransform* rows = RectTransform::Of(content);
  // Hung from the top edge at the view's full width, so a taller list grows downwards.
  rows->SetAnchors({0, 1}, {1, 1});
  rows->SetPivot({0.5f, 1});
  auto* scroll = view->Object()->AddComponent<engine::ui::ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->SetContent(rows);
  // In two columns the buttons are 460 wide and centred at -250 and 250, so they span -480 to -20
  // and 20 to 480 with a gap of 40 between them.
  const float width = columns == 1 ? 900 : 460;
  const auto& entries = Entries();
  const float step = columns == 1 ? 170 : 200;
  // The switch rows span the width (their name, state and switch need it); the other
  // entries follow in the layout's columns, row by row.
  int row = 0, column = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    GameObject* button = UIFactory::StyledButton(e.name, content, Tr(e.label), StyleOf(e));
    bool wide = e.accent || columns == 1;
    // A wide entry cannot share a row: a half-filled one is closed first.
    if (wide && column != 0) column = 0, ++row;
    float x = wide ? 0 : (column == 0 ? -250.0f : 250.0f);
    // In the tablet layout the five switches take rows 0 to 4; Interface size and Rate us then
    // share row 5, at y = -40 - 5 * 200 = -1040.
    RectTransform::Of(button)->Place({0.5f, 1}, {wide ? 900.0f : width, 140}, {x, -40 - row * step}, {0.5f, 1});
    // For a wide entry the test stops before ++column, so the row ends and the column stays 0.
    if (wide || ++column == columns) column = 0, ++row;
    if (e.accent) MakeSwitchRow(button, e.action);
    Wire(button, screen, e.action);
    // The child named "Text" is still the state label after MakeSwitchRow, which calls its added
    // label "Name".
    auto* label = button->FindChild("Text")->GetComponent<engine::ui::Text>();
    if (e.action == &SettingsScreens::DisableNotification) labels.notification = label;
    if (e.action == &SettingsScreens::OnAutoNextColor) labels.autoNext = label;
    if (e.action == &SettingsScreens::OnStatistics) labels.statistics = label;
  }
  // A last, half-filled row counts towards the height. With nine plain entries in two columns,
  // Reset all stands alone in the tenth row, giving 40 + 10 * 200 = 2040 units plus kSpaceL.
  if (column != 0) ++row;
  rows->SetSizeDelta({0, 40 + static_cast<float>(row) * step + DesignTokens::kSpaceL});
  return view->Object();
}

// Covers the whole screen but is inactive at first; BuildSettings builds it last, which puts it in
// front of both layouts.
GameObject* PolicyPanel(GameObject* root, SettingsScreens* screen) {
  GameObject* panel = UIFactory::Element("PolicyPanel", root);
  RectTransform::Of(panel)->Stretch();
  UIFactory::Image("Dim", panel, UIFactory::Dim())->GetRectTransform()->Stretch();
  engine::ui::Image* card = UIFactory::RoundedPanel("Card", panel, UIFactory::Panel(), UIFactory::kPanelRadius, true);
  card->GetRectTransform()->Place({0.5f, 0.5f}, {940, 1100});
  GameObject* c = card->Object();
  UIFactory::Label("Title", c, Tr("Privacy policy"), UIFactory::kTitleSize, UIFactory::Ink(), true)
      ->GetRectTransform()
      ->Place({0.5f, 1}, {840, 120}, {0, -50}, {0.5f, 1});
  engine::ui::Text* body = UIFactory::Label(
      "Body", c,
      Tr("Numbrush keeps your pictures and progress on this device. Only when you turn on \"Send anonymous usage "
      "statistics\" does it send anonymous usage events (which pictures are started, finished and shared) to "
      "help us improve the game; turning it off stops them and forgets this installation's id. With a "
      "catalogue server it keeps a stream open so that it can tell you when the daily picture is out. Nothing "
      "else leaves your device."),
      UIFactory::kCaptionSize, UIFactory::SoftInk());
  body->SetWrap(true);
  body->SetAlignment(engine::ui::TextAnchor::UpperLeft);
  // In the 1100-unit card the body leaves 400 units at the bottom, where the buttons reach up to
  // 220 + 130 = 350, and 200 at the top, where the title ends at 170.
  body->GetRectTransform()->Stretch(60, 400, 60, 200);
  GameObject* link = UIFactory::Button("PolicyLinkBt", c, Tr("Read the full policy"), UIFactory::Accent());
  RectTransform::Of(link)->Place({0.5f, 0}, {700, 130}, {0, 220}, {0.5f, 0});
  Wire(link, screen, &SettingsScreens::OpenPolicyPage);
  GameObject* close = UIFactory::Button("PolicyCloseBt", c, Tr("Close"), UIFactory::Ink());
  RectTransform::Of(close)->Place({0.5f, 0}, {700, 130}, {0, 60}, {0.5f, 0});
  UIFactory::ApplyButtonStyle(*close, ButtonStyle::Secondary);
  Wire(close, screen, &SettingsScreens::ClosePolicy);
  panel->SetActive(false);
  return panel;
}

void BuildSettings(GameObject& root) {
  RectTransform::Of(&root)->Stretch();
  UIFactory::Image("Background", &root, UIFactory::Backdrop())->GetRectTransform()->Stretch();
  auto* screen = root.AddComponent<SettingsScreens>();
  UIFactory::Label("Title", &root, Tr("Settings"), UIFactory::kTitleSize, UIFactory::Ink(), true)
      ->GetRectTransform()
      ->Place({0.5f, 1}, {700, 120}, {0, -110}, {0.5f, 1});
  GameObject* back = UIFactory::Button("BackBt", &root, Tr("Back"), UIFactory::Ink());
  RectTransform::Of(back)->Place({0, 1}, {220, 110}, {40, -115}, {0, 1});
  UIFactory::ApplyButtonStyle(*back, ButtonStyle::Secondary);
  UIFactory::MirrorForReading(back);
  Wire(back, screen, &SettingsScreens::OnBack);

  SwitchLabels phoneLabels, tabletLabels;
  // Both layouts are built, each with its own labels; the screen gets both sets and both roots, as
  // the choice between them is not made here.
  GameObject* phone = Layout("ContentPhone", &root, screen, 1, phoneLabels);
  screen->textNotification = phoneLabels.notification->GetRef<engine::ui::Text>();
  screen->autoNextNumber = phoneLabels.autoNext->GetRef<engine::ui::Text>();
  screen->textStatistics = phoneLabels.statistics->GetRef<engine::ui::Text>();
  GameObject* tablet = Layout("ContentTablet", &root, screen, 2, tabletLabels);
  screen->textNotificationTablet = tabletLabels.notification->GetRef<engine::ui::Text>();
  screen->autoNextNumberTablet = tabletLabels.autoNext->GetRef<engine::ui::Text>();
  screen->textStatisticsTablet = tabletLabels.statistics->GetRef<engine::ui::Text>();
  screen->contentPhone = phone->GetRef();
  screen->contentTablet = tablet->GetRef();
  screen->policy = PolicyPanel(&root, screen)->GetRef();
}

}  // namespace

void SettingsPrefabs::Register() {
  std::string path = std::string("Prefabs/UI/Screens/") + ScreenNames::SETTINGS_SCREEN;
  // A second call changes nothing, as the path is already taken.
  if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, BuildSettings);
}
