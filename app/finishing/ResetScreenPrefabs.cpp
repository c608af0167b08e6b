/*
 * Builds the artwork actions screen as a tree of UI objects in code and registers that builder as
 * a resource template. Build puts the ResetScreen component on the root first, because the buttons
 * made afterwards capture a reference to it and call its methods when pressed. The helpers then
 * add the top row, the preview card, two alternative button panels and the hidden confirmation
 * dialog. What the screen needs later is handed over by filling its public reference fields, so a
 * new element that the screen has to switch or relabel needs a field set here as well.
 */
#include "app/finishing/ResetScreenPrefabs.h"

#include "app/common/Translate.h"
#include "app/ui-kit/UIFactory.h"
#include "app/finishing/ResetScreen.h"
#include "engine/core/resources.h"
#include "engine/ui/animation_clip.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::AnimatedProperty;
using engine::ui::RectTransform;

namespace {

// Two half-width buttons centred at -222 and 222 cover -429.5 to -14.5 and 14.5 to 429.5. The pair
// is therefore 859 wide with a gap of 29 and lines up with the 860 of a wide button; change these
// widths and the offsets together.
constexpr float kRowHeight = 170;
constexpr float kWide = 860;
constexpr float kHalf = 415;

Color Soft() { return DesignTokens::AccentSoft(); }
Color Danger() { return DesignTokens::Danger(); }

// A button placed in a panel's row (row 0 at the top), wired to a screen operation.
GameObject* ActionButton(const std::string& name, GameObject* parent, const std::string& label, Color color,
                         Vector2 size, Vector2 at, engine::Ref<ResetScreen> screen, void (ResetScreen::*action)()) {
  // The position is measured from the parent's top centre to the button's own top centre, so a
  // negative y moves it down.
  GameObject* button = UIFactory::Button(name, parent, label, color);
  RectTransform::Of(button)->Place({0.5f, 1}, size, at, {0.5f, 1});
  // The handler keeps a reference rather than a raw pointer, and a press after the screen is gone
  // does nothing.
  button->GetComponent<engine::ui::Button>()->onClick.AddPermanent([screen, action] {
    if (ResetScreen* s = screen.Get()) (s->*action)();
  });
  return button;
}

// The rows shared by both panels: share and save, then restart and delete.
void ShareRestartRows(GameObject* panel, engine::Ref<ResetScreen> screen, float top, engine::GameObject** share,
                      engine::GameObject** save) {
  *share = ActionButton("Share", panel, Tr("Share"), UIFactory::Accent(), {kHalf, kRowHeight}, {-222, top}, screen,
                        &ResetScreen::OnSharePress);
  *save = ActionButton("Save", panel, Tr("Save"), UIFactory::Accent(), {kHalf, kRowHeight}, {222, top}, screen,
                       &ResetScreen::OnSavePress);
  // The second row starts one row height and a gap of 40 lower: from -20 it comes to -230, from
  // -230 to -440.
  float next = top - kRowHeight - 40;
  GameObject* restart = ActionButton("Restart", panel, Tr("Restart"), Soft(), {kHalf, kRowHeight}, {-222, next}, screen,
                                     &ResetScreen::OnRestartPress);
  // The label colour is replaced after creation, through the child named "Text" that the button
  // factory makes; renaming that child there would break this lookup.
  restart->FindChild("Text")->GetComponent<engine::ui::Text>()->color = UIFactory::Ink();
  ActionButton("Delete", panel, Tr("Delete"), Danger(), {kHalf, kRowHeight}, {222, next}, screen,
               &ResetScreen::OnDeletePress);
}

// The anchors span the parent's bottom edge, so the width follows the parent while the height
// stays 560, starting 120 above the edge. Both button panels are made here and cover the same
// area, which is why one of them has to be inactive.
GameObject* Panel(const std::string& name, GameObject* root) {
  GameObject* panel = UIFactory::Element(name, root);
  RectTransform* rect = RectTransform::Of(panel);
  rect->SetAnchors({0, 0}, {1, 0});
  rect->SetPivot({0.5f, 0});
  rect->SetSizeDelta({0, 560});
  rect->SetAnchoredPosition({0, 120});
  return panel;
}

void BuildConfirmation(GameObject& root, ResetScreen* screen, engine::Ref<ResetScreen> ref) {
  GameObject* confirm = UIFactory::Element("ConfirmPanel", &root);
  RectTransform::Of(confirm)->Stretch();
  // The panel itself dims the screen; its first child is the dialog.
  confirm->AddComponent<engine::ui::Image>()->color = UIFactory::Dim();
  // The empty path in the alpha tracks below means this object, so a single fade takes the dimming
  // and the dialog together.
  confirm->AddComponent<engine::ui::CanvasGroup>();
  GameObject* dialog = UIFactory::Element("Dialog", confirm);
  RectTransform::Of(dialog)->Place({0.5f, 0.5f}, {900, 560});
  UIFactory::RoundedPanel("Card", dialog, UIFactory::Panel(), UIFactory::kPanelRadius, true)
      ->GetRectTransform()
      ->Stretch();
  // The factory adds the shadow beside the card under the name "CardShadow". Negative insets let
  // it reach past the card on every side.
  dialog->FindChild("CardShadow")->GetComponent<RectTransform>()->Stretch(-36, -48, -36, -24);
  auto* question = UIFactory::Label("Question", dialog, Tr("Restart Picture?"), UIFactory::kHeadingSize, UIFactory::Ink(),
                                    true);
  question->GetRectTransform()->Place({0.5f, 1}, {820, 200}, {0, -40}, {0.5f, 1});
  question->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  GameObject* yes = ActionButton("Confirm", dialog, Tr("Restart"), Danger(), {380, 150}, {200, -330}, ref,
                                 &ResetScreen::OnConfirm);
  GameObject* no = ActionButton("Cancel", dialog, Tr("Cancel"), Soft(), {380, 150}, {-200, -330}, ref,
                                &ResetScreen::CancelConfirm);
  no->FindChild("Text")->GetComponent<engine::ui::Text>()->color = UIFactory::Ink();

  // The fade is complete after 0.2 s while the dialog grows until 0.25 s, so the scale settles on
  // a fully visible dialog.
  auto appear = engine::ui::AnimationClip::Create("Appear");
  appear->AddTrack("", AnimatedProperty::Alpha, {{0, 0}, {0.2f, 1}}, engine::ui::Ease::OutQuad);
  appear->AddTrack("Dialog", AnimatedProperty::Scale, {{0, 0.85f}, {0.25f, 1}}, engine::ui::Ease::OutBack);
  auto disappear = engine::ui::AnimationClip::Create(ResetScreen::kDisappearState);
  disappear->AddTrack("", AnimatedProperty::Alpha, {{0, 1}, {0.2f, 0}}, engine::ui::Ease::InQuad);
  disappear->AddTrack("Dialog", AnimatedProperty::Scale, {{0, 1}, {0.2f, 0.9f}}, engine::ui::Ease::InQuad);
  auto controller = engine::ui::AnimatorController::Create();
  // Appear passes on to Shown, which has no clip and simply holds. No state leads to the exit
  // state; it has to be requested by its name, and the same constant names the clip, the state and
  // the check below.
  controller->AddState("Appear", appear, "Shown")
      .AddState("Shown")
      .AddState(ResetScreen::kDisappearState, disappear);
  auto* animator = confirm->AddComponent<engine::ui::Animator>();
  animator->SetController(controller);
  // The exit ends with the panel switched off.
  engine::Ref<GameObject> panelRef = confirm->GetRef();
  // Appear ends through this handler too, so the name is compared before the panel is switched
  // off.
  animator->stateEnded.AddPermanent([panelRef](const std::string& state) {
    if (state == ResetScreen::kDisappearState)
      if (GameObject* panel = panelRef.Get()) panel->SetActive(false);
  });
  screen->confirmPanel = panelRef;
  screen->confirmAnimator = animator->GetRef<engine::ui::Animator>();
  screen->textLabel = question->GetRef<engine::ui::Text>();
  screen->textButton = yes->FindChild("Text")->GetComponent<engine::ui::Text>()->GetRef<engine::ui::Text>();
  // Hidden last, once the references are taken; the screen can still reach the panel through them
  // while it is inactive.
  confirm->SetActive(false);
}

void Build(GameObject& root) {
  RectTransform::Of(&root)->Stretch();
  root.AddComponent<engine::ui::Image>()->color = UIFactory::Backdrop();
  auto* screen = root.AddComponent<ResetScreen>();
  engine::Ref<ResetScreen> ref = screen->GetRef<ResetScreen>();

  GameObject* back = ActionButton("Back", &root, Tr("Back"), Soft(), {260, 120}, {-370, -60}, ref, &ResetScreen::OnBack);
  back->FindChild("Text")->GetComponent<engine::ui::Text>()->color = UIFactory::Ink();
  UIFactory::MirrorForReading(back);
  // The time-lapse of any picture with progress, in the top row opposite Back.
  GameObject* timeLapse = ActionButton("TimeLapse", &root, Tr("Export time-lapse"), Soft(), {440, 120}, {250, -60}, ref,
                                       &ResetScreen::OnTimeLapsePress);
  timeLapse->FindChild("Text")->GetComponent<engine::ui::Text>()->color = UIFactory::Ink();
  UIFactory::MirrorForReading(timeLapse);

  // The preview on a white card.
  GameObject* card = UIFactory::Element("PreviewCard", &root);
  RectTransform::Of(card)->Place({0.5f, 1}, {940, 940}, {0, -220}, {0.5f, 1});
  UIFactory::RoundedPanel("Card", card, UIFactory::Panel(), UIFactory::kPanelRadius, true)->GetRectTransform()->Stretch();
  card->FindChild("CardShadow")->GetComponent<RectTransform>()->Stretch(-36, -48, -36, -24);
  GameObject* preview = UIFactory::Element("Preview", card);
  RectTransform::Of(preview)->Stretch(40, 40, 40, 40);
  auto* raw = preview->AddComponent<engine::ui::RawImage>();
  // The picture is display only and must not take presses.
  raw->raycastTarget = false;
  screen->rawImage = raw->GetRef<engine::ui::RawImage>();

  GameObject* share = nullptr;
  GameObject* save = nullptr;
  GameObject* main = Panel("mainPanel", &root);
  GameObject* cont = UIFactory::Element("ContinuePanel", main);
  RectTransform::Of(cont)->Stretch();
  ActionButton("Continue", cont, Tr("Continue"), UIFactory::Accent(), {kWide, kRowHeight}, {0, -20}, ref,
               &ResetScreen::OnContinuePress);
  ShareRestartRows(main, ref, -20, &share, &save);
  // Share and save sit in their own panels, in the continue button's row.
  GameObject* sharePanel = UIFactory::Element("SharePanel", main);
  RectTransform::Of(sharePanel)->Stretch();
  // Passing false keeps the button's local placement. As the new parent is stretched over the main
  // panel, the button stays at (-222, -20), but can now be hidden without touching restart and
  // delete. It shares that row with Continue, so the two must not be shown together.
  share->SetParent(sharePanel, false);
  GameObject* savePanel = UIFactory::Element("SavePanel", main);
  RectTransform::Of(savePanel)->Stretch();
  save->SetParent(savePanel, false);
  screen->mainPanel = main->GetRef();
  screen->ContinuePanel = cont->GetRef();
  screen->SharePanel = sharePanel->GetRef();
  screen->SavePanel = savePanel->GetRef();

  // Freestyle: continue, share and save, restart and delete.
  GameObject* free = Panel("freestylePanel", &root);
  ActionButton("Continue", free, Tr("Continue"), UIFactory::Accent(), {kWide, kRowHeight}, {0, -20}, ref,
               &ResetScreen::OnContinuePress);
  // Here Continue keeps a row of its own, so the shared rows begin at -20 - 170 - 40 = -230 and no
  // separate share and save panels are needed.
  ShareRestartRows(free, ref, -20 - kRowHeight - 40, &share, &save);
  screen->freestylePanel = free->GetRef();
  free->SetActive(false);

  // Built last, so the dimming panel comes after everything it has to cover.
  BuildConfirmation(root, screen, ref);
}

}  // namespace

void ResetScreenPrefabs::Register() {
  // Calling this again is harmless: a template already registered under the name is kept.
  if (!engine::Resources::HasTemplate(kTemplate)) engine::Resources::RegisterTemplate(kTemplate, Build);
}
