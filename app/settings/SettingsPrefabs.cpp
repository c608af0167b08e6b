#include "app/settings/SettingsPrefabs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/Translate.h"
#include "app/ui-kit/UIFactory.h"
#include "app/common/ScreenNames.h"
#include "app/settings/SettingsScreens.h"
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
  engine::Ref<SettingsScreens> ref = screen->GetRef<SettingsScreens>();
  button->GetComponent<engine::ui::Button>()->onClick.AddPermanent([ref, action] {
    if (SettingsScreens* s = ref.Get()) (s->*action)();
  });
}

struct Entry {
  const char* name;
  const char* label;
  Action action;
  bool accent;  // the two switches stand out
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"NotificationBt", SettingsScreens::kDisableNotification, &SettingsScreens::DisableNotification, true},
      {"AutoNextBt", SettingsScreens::kAutoNextOn, &SettingsScreens::OnAutoNextColor, true},
      {"StatisticsBt", SettingsScreens::kStatisticsOff, &SettingsScreens::OnStatistics, true},
      {"RateBt", TrNoop("Rate us"), &SettingsScreens::RateUs, false},
      {"ShareBt", TrNoop("Share the app"), &SettingsScreens::ShareApp, false},
      {"ContactBt", TrNoop("Contact us"), &SettingsScreens::ContactUs, false},
      {"SuggestionBt", TrNoop("Send a suggestion"), &SettingsScreens::Suggestion, false},
      {"PolicyBt", TrNoop("Privacy policy"), &SettingsScreens::OpenPolicy, false},
      {"BackUpBt", TrNoop("Back up my works"), &SettingsScreens::BackUpWorks, false},
      {"RestoreBt", TrNoop("Restore from a backup"), &SettingsScreens::RestoreWorks, false},
      {SettingsScreens::kColourAidButton, SettingsScreens::kColourAidOff, &SettingsScreens::OnColourAid, true},
      {SettingsScreens::kLargerNumbersButton, SettingsScreens::kLargerNumbersOff, &SettingsScreens::OnLargerNumbers, true},
      {SettingsScreens::kInterfaceScaleButton, TrNoop("Interface size: from the desktop"), &SettingsScreens::OnInterfaceScale, true},
  };
  return entries;
}

// The labels of one layout's switches.
struct SwitchLabels {
  engine::ui::Text* notification = nullptr;
  engine::ui::Text* autoNext = nullptr;
  engine::ui::Text* statistics = nullptr;
};

// One layout: the buttons in columns; fills the labels of the switches.
GameObject* Layout(const char* name, GameObject* root, SettingsScreens* screen, int columns, SwitchLabels& labels) {
  GameObject* layout = UIFactory::Element(name, root);
  RectTransform::Of(layout)->Stretch(0, 0, 0, 300);
  // The buttons scroll when a large interface size leaves them too little room.
  UIFactory::Image("Viewport", layout, Color(1, 1, 1, 0))->GetRectTransform()->Stretch();
  GameObject* viewport = layout->FindChild("Viewport");
  viewport->AddComponent<engine::ui::RectMask>();
  GameObject* content = UIFactory::Element("Items", viewport);
  RectTransform* items = RectTransform::Of(content);
  items->SetAnchors({0, 1}, {1, 1});
  items->SetPivot({0.5f, 1});
  auto* scroll = viewport->AddComponent<engine::ui::ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->SetContent(items);
  const float width = columns == 1 ? 900 : 460;
  const auto& entries = Entries();
  int rows = static_cast<int>((entries.size() + columns - 1) / columns);
  // Rows close up (down to 150, a button and a gap) when more entries than fit are listed;
  // past that the list scrolls.
  const float step = std::max(150.0f, std::min(columns == 1 ? 170.0f : 200.0f, 1380.0f / std::max(rows - 1, 1)));
  for (size_t i = 0; i < entries.size(); ++i) {
    int column = static_cast<int>(i) / rows;
    int row = static_cast<int>(i) % rows;
    const Entry& e = entries[i];
    Color color = e.accent ? UIFactory::Accent() : UIFactory::Ink();
    GameObject* button = UIFactory::Button(e.name, content, Tr(e.label), color);
    float x = columns == 1 ? 0 : (column == 0 ? -250.0f : 250.0f);
    RectTransform::Of(button)->Place({0.5f, 1}, {width, std::min(140.0f, step - 16)}, {x, -40 - row * step}, {0.5f, 1});
    Wire(button, screen, e.action);
    auto* label = button->FindChild("Text")->GetComponent<engine::ui::Text>();
    if (e.action == &SettingsScreens::DisableNotification) labels.notification = label;
    if (e.action == &SettingsScreens::OnAutoNextColor) labels.autoNext = label;
    if (e.action == &SettingsScreens::OnStatistics) labels.statistics = label;
  }
  items->SetSizeDelta({0, 80 + rows * step});
  return layout;
}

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
  body->GetRectTransform()->Stretch(60, 400, 60, 200);
  GameObject* link = UIFactory::Button("PolicyLinkBt", c, Tr("Read the full policy"), UIFactory::Accent());
  RectTransform::Of(link)->Place({0.5f, 0}, {700, 130}, {0, 220}, {0.5f, 0});
  Wire(link, screen, &SettingsScreens::OpenPolicyPage);
  GameObject* close = UIFactory::Button("PolicyCloseBt", c, Tr("Close"), UIFactory::Ink());
  RectTransform::Of(close)->Place({0.5f, 0}, {700, 130}, {0, 60}, {0.5f, 0});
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
  UIFactory::MirrorForReading(back);
  Wire(back, screen, &SettingsScreens::OnBack);

  SwitchLabels phoneLabels, tabletLabels;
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
  if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, BuildSettings);
}
