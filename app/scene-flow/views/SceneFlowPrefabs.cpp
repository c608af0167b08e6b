/*
 * Builds the interface of the scene flow in code: each builder fills an empty root with elements,
 * adds the component that drives them and hands it references to the parts it needs. Register
 * files the builders under their template paths, from which the objects are made later. Builders
 * and components also meet through plain strings, the names of animator states and child objects,
 * so a rename has to be made on both sides. The splash and the start screen share the mark and its
 * measures.
 */
#include "app/scene-flow/views/SceneFlowPrefabs.h"

#include "app/common/Translate.h"
#include "app/ui-kit/UIFactory.h"
#include "app/scene-flow/SceneSwitcher.h"
#include "app/scene-flow/views/SplashLoader.h"
#include "app/scene-flow/views/StartScreen.h"
#include "engine/core/resources.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rounded_sprites.h"

using engine::GameObject;
using engine::ui::AnimatedProperty;
using engine::ui::AnimationClip;
using engine::ui::AnimatorController;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::RoundedSprites;

namespace {

// Above every part's interface, the popups included.
constexpr int kFadeSortingOrder = 300;
// Lower than kFadeSortingOrder, so the fade covers the splash too.
constexpr int kSplashSortingOrder = 50;

void BuildSceneSwitcher(GameObject& root) {
  UIFactory::MakeCanvas(root, kFadeSortingOrder);
  UIFactory::Image("Cover", &root, UIFactory::Backdrop())->GetRectTransform()->Stretch();
  auto* group = root.AddComponent<engine::ui::CanvasGroup>();
  // The cover starts clear and lets touches through. From here on the clips move the alpha, while
  // SceneSwitcher turns blocksRaycasts on and off.
  group->alpha = 0;
  group->blocksRaycasts = false;
  constexpr float t = SceneFlowPrefabs::kFadeSeconds;
  auto fadeOut = AnimationClip::Create("FadeOut");
  // The empty path means the root itself, where the CanvasGroup sits. The keys are time and value:
  // alpha 0 at 0 s, 1 at kFadeSeconds.
  fadeOut->AddTrack("", AnimatedProperty::Alpha, {{0, 0}, {t, 1}}, engine::ui::Ease::OutQuad);
  auto fadeIn = AnimationClip::Create("FadeIn");
  fadeIn->AddTrack("", AnimatedProperty::Alpha, {{0, 1}, {t, 0}}, engine::ui::Ease::InQuad);
  auto idle = AnimationClip::Create("Idle");
  // A single key holds the alpha at 0, so the screen stays clear between fades.
  idle->AddTrack("", AnimatedProperty::Alpha, {{0, 0}});
  auto controller = AnimatorController::Create();
  // "FadeIn" goes on to "Idle", but "FadeOut" names no next state: the screen stays covered until
  // the switcher plays "FadeIn". SceneSwitcher plays and compares these state names as strings.
  controller->AddState("Idle", idle).AddState("FadeOut", fadeOut).AddState("FadeIn", fadeIn, "Idle");
  auto* animator = root.AddComponent<engine::ui::Animator>();
  animator->SetController(controller);
  auto* switcher = root.AddComponent<SceneSwitcher>();
  switcher->animator = animator->GetRef<engine::ui::Animator>();
  switcher->cover = group->GetRef<engine::ui::CanvasGroup>();
}

// The splash's first picture and the start screen show the mark and the title at the
// same place and size, so the crossfade between them reads as one screen.
constexpr float kMarkY = 260, kMarkScale = 1.1f, kTitleY = -290;

// The game's mark: a few overlapping swatches of the palette, as on a paint box.
void Mark(GameObject* parent, float y, float scale) {
  // Every size and offset below is multiplied by scale, so the small mark on the no-internet card
  // keeps the proportions of the large one.
  GameObject* mark = UIFactory::Element("Mark", parent);
  RectTransform::Of(mark)->Place({0.5f, 0.5f}, {600 * scale, 300 * scale}, {0, y});
  const char* colours[] = {"#F6B2C1", "#C17DC8", "#8FC9F0", "#FFD37A", "#9EDBA8"};
  for (int i = 0; i < 5; ++i) {
    Image* dot = UIFactory::Image("Swatch" + std::to_string(i), mark, UIFactory::Html(colours[i]));
    // The radius of 80 is half the side of 160, which turns the square into a circle.
    RoundedSprites::MakeRounded(*dot, static_cast<int>(80 * scale));
    // Swatch 2 sits in the middle: at scale 1 the centres lie at -220, -110, 0, 110 and 220. The
    // step of 110 is less than the width of 160, so neighbours overlap by 50 across, and the outer
    // edges at -300 and 300 fill the width of 600.
    float x = (static_cast<float>(i) - 2.0f) * 110.0f * scale;
    // Even swatches sit 30 above the middle and odd ones 30 below, in a zigzag.
    float dy = (i % 2 == 0 ? 30.0f : -30.0f) * scale;
    dot->GetRectTransform()->Place({0.5f, 0.5f}, {160 * scale, 160 * scale}, {x, dy});
    dot->raycastTarget = false;
  }
}

void BuildSplash(GameObject& root) {
  UIFactory::MakeCanvas(root, kSplashSortingOrder);
  RectTransform::Of(&root)->Stretch();

  // The first picture: the mark on the backdrop, faded away when the start screen shows.
  GameObject* overlay = UIFactory::Element("SplashOverlay", &root);
  // The fade clip below finds this object by the name "SplashOverlay". The progress elements are
  // its siblings, not its children, so they do not fade with it.
  RectTransform::Of(overlay)->Stretch();
  auto* overlayGroup = overlay->AddComponent<engine::ui::CanvasGroup>();
  // The picture covers the whole screen and must not swallow touches meant for what lies behind
  // it.
  overlayGroup->blocksRaycasts = false;
  UIFactory::Image("Background", overlay, UIFactory::Backdrop())->GetRectTransform()->Stretch();
  Mark(overlay, kMarkY, kMarkScale);
  UIFactory::Label("Title", overlay, "Numbrush", 110, UIFactory::Ink(), true)
      ->GetRectTransform()
      ->Place({0.5f, 0.5f}, {900, 150}, {0, kTitleY});

  // The bar, the percentage and the retry line are anchored to the bottom edge at heights 160, 230
  // and 300, so the stack keeps its distance from that edge on a screen of any height.
  engine::ui::Slider* slider = UIFactory::ProgressBar("Progress", &root, 14);
  RectTransform::Of(slider->Object())->Place({0.5f, 0}, {760, 28}, {0, 160});
  engine::ui::Text* percent = UIFactory::Label("ProgressText", &root, "0%", UIFactory::kBodySize, UIFactory::SoftInk(), true);
  percent->GetRectTransform()->Place({0.5f, 0}, {300, 80}, {0, 230});
  engine::ui::Text* retrying = UIFactory::Label("RetryingText", &root, Tr("Trying again") + "\u2026", UIFactory::kCaptionSize,
                                                UIFactory::SoftInk());
  retrying->GetRectTransform()->Place({0.5f, 0}, {700, 70}, {0, 300});
  // SplashLoader::OnTryAgain shows it; the next progress step or connection error hides it.
  retrying->Object()->SetActive(false);

  // The no-internet panel over everything of the splash.
  GameObject* panel = UIFactory::Element("PanelInternet", &root);
  RectTransform::Of(panel)->Stretch();
  UIFactory::Image("Dim", panel, UIFactory::Dim())->GetRectTransform()->Stretch();
  Image* card = UIFactory::RoundedPanel("Card", panel, UIFactory::Panel(), UIFactory::kPanelRadius, true);
  card->GetRectTransform()->Place({0.5f, 0.5f}, {880, 640});
  // The shadow is looked up by name and placed separately, so a change to the card's size needs
  // one here too. It is 70 wider and 80 taller than the card, and 12 lower.
  panel->FindChild("CardShadow")->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {950, 720}, {0, -12});
  Mark(card->Object(), 190, 0.45f);
  UIFactory::Label("Title", card->Object(), Tr("No internet connection"), UIFactory::kHeadingSize, UIFactory::Ink(), true)
      ->GetRectTransform()
      ->Place({0.5f, 0.5f}, {800, 90}, {0, 60});
  engine::ui::Text* message = UIFactory::Label("Message", card->Object(),
                                               Tr("The gallery could not be reached. Check your connection and try again."),
                                               UIFactory::kCaptionSize, UIFactory::SoftInk());
  message->GetRectTransform()->Place({0.5f, 0.5f}, {760, 130}, {0, -60});
  // A longer translation shrinks, down to size 24, to stay inside the 760 x 130 box.
  message->SetBestFit(true, 24, UIFactory::kCaptionSize);
  GameObject* tryAgain = UIFactory::Button("TryAgainBt", card->Object(), Tr("Try again"), UIFactory::Accent());
  RectTransform::Of(tryAgain)->Place({0.5f, 0}, {520, 130}, {0, 70}, {0.5f, 0});

  auto fade = AnimationClip::Create("SplashOverlayFadeOut");
  constexpr float t = DesignTokens::kMotionSlow;
  fade->AddTrack("SplashOverlay", AnimatedProperty::Alpha, {{0, 1}, {t, 0}}, engine::ui::Ease::InQuad);
  // Keeps the overlay switched on until the last hundredth of a second, so the alpha track can
  // finish its fade before the object goes off.
  fade->AddTrack("SplashOverlay", AnimatedProperty::Active, {{0, 1}, {t - 0.01f, 1}, {t, 0}});
  // Unlike the switcher's "Idle" this clip has no tracks, so it leaves the overlay fully visible,
  // as built.
  auto idle = AnimationClip::Create("Idle");
  auto controller = AnimatorController::Create();
  controller->AddState("Idle", idle).AddState("SplashOverlayFadeOut", fade);
  auto* animator = root.AddComponent<engine::ui::Animator>();
  animator->SetController(controller);

  // The loader reaches the elements only through these references and skips one that is null, so
  // an element left unlinked would stay still without an error.
  auto* loader = root.AddComponent<SplashLoader>();
  loader->progress = slider->GetRef<engine::ui::Slider>();
  loader->textProgress = percent->GetRef<engine::ui::Text>();
  loader->retrying = retrying->Object()->GetRef();
  loader->panelInternet = panel->GetRef();
  loader->TryAgainBt = tryAgain->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
  loader->animator = animator->GetRef<engine::ui::Animator>();
}

// Unlike the other two templates this one makes no canvas of its own, so it relies on one above
// it.
void BuildStartScreen(GameObject& root) {
  RectTransform::Of(&root)->Stretch();
  UIFactory::Image("Background", &root, UIFactory::Backdrop())->GetRectTransform()->Stretch();
  Image* picture = UIFactory::RoundedPanel("Image", &root, DesignTokens::AccentSoft(), 90, true);
  picture->GetRectTransform()->Place({0.5f, 0.5f}, {820, 820}, {0, kMarkY});
  root.FindChild("ImageShadow")->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {880, 880}, {0, kMarkY - 12});
  // The offset is 0 because the picture itself is centred at kMarkY; the mark therefore lands
  // where the splash shows it.
  Mark(picture->Object(), 0, kMarkScale);
  UIFactory::Label("Title", &root, "Numbrush", 110, UIFactory::Ink(), true)
      ->GetRectTransform()
      ->Place({0.5f, 0.5f}, {900, 150}, {0, kTitleY});
  UIFactory::Label("Subtitle", &root, Tr("Colour by number"), UIFactory::kBodySize, UIFactory::SoftInk())
      ->GetRectTransform()
      ->Place({0.5f, 0.5f}, {900, 80}, {0, -390});
  GameObject* start = UIFactory::Button("btnStart", &root, Tr("Start"), UIFactory::Accent());
  RectTransform::Of(start)->Place({0.5f, 0}, {600, 150}, {0, 360}, {0.5f, 0});
  start->SetActive(false);  // shown once the start-up loading is done
  auto* screen = root.AddComponent<StartScreen>();
  screen->isRootScreen = true;
  screen->btnStart = start->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
  screen->image = picture->GetRef<engine::ui::Image>();
}

}  // namespace

void SceneFlowPrefabs::Register() {
  // Keeps a template that is already registered under the path, so calling Register again changes
  // nothing.
  auto once = [](const char* path, engine::Resources::Builder builder) {
    if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, std::move(builder));
  };
  once(SceneSwitcher::kTemplatePath, BuildSceneSwitcher);
  once(kSplashTemplate, BuildSplash);
  once("Prefabs/UI/Screens/StartScreen", BuildStartScreen);
}
