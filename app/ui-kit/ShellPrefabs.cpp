/*
 * Registers two builders that the resource system runs on an empty root when the template is
 * instantiated. The first lays out a toast at the top of its parent and links the label and the
 * tap to its UINotification. The second makes a full-screen cover whose opacity can be driven by a
 * player with a default clip or by an animator with triggers.
 */
#include "app/ui-kit/ShellPrefabs.h"

#include "app/common/Translate.h"
#include "app/ui-kit/UIFactory.h"
#include "app/ui-kit/Transition.h"
#include "app/ui-kit/UINotification.h"
#include "engine/core/resources.h"
#include "engine/ui/animation_player.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rounded_sprites.h"

using engine::ui::AnimatedProperty;
using engine::ui::RectTransform;

void ShellPrefabs::Register() {
  engine::Resources::RegisterTemplate("Prefabs/UI/Notification", [](engine::GameObject& root) {
    RectTransform* rt = RectTransform::Of(&root);
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({860, 150});
    // The anchor and pivot are both the top centre, so the negative y moves the toast down from
    // the top edge.
    rt->SetAnchoredPosition({0, -DesignTokens::kToastTop});
    UIFactory::RoundedPanel("Panel", &root, DesignTokens::ToastFace(), 75, true)->GetRectTransform()->Stretch();
    // RoundedPanel returns the panel alone, so its shadow is found by name and sized here.
    // Negative insets push it out past the toast's edges to leave room for the blur.
    root.FindChild("PanelShadow")->GetComponent<RectTransform>()->Stretch(-36, -48, -36, -24);
    auto* dot = UIFactory::Image("Dot", &root, UIFactory::Accent());
    // A radius of 30 on a 60 by 60 square gives a full circle.
    engine::ui::RoundedSprites::MakeRounded(*dot, 30);
    dot->GetRectTransform()->Place({0, 0.5f}, {60, 60}, {75, 0});
    auto* text = UIFactory::Label("Text", &root, Tr("Saved to your photo gallery"), UIFactory::kBodySize,
                                  engine::Color::White(), true);
    text->GetRectTransform()->Stretch(130, 10, 40, 10);
    text->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    text->SetBestFit(true, 26, UIFactory::kBodySize);
    auto* toast = root.AddComponent<UINotification>();
    toast->txtMsg = text->GetRef<engine::ui::Text>();
    toast->delayToClose = DesignTokens::kToastSeconds;
    // A tap on the toast closes it.
    auto* button = root.FindChild("Panel")->AddComponent<engine::ui::Button>();
    // The click handler holds a Ref rather than a pointer, so a tap arriving after the toast is
    // gone does nothing.
    engine::Ref<UINotification> ref = toast->GetRef<UINotification>();
    button->onClick.AddPermanent([ref] {
      if (UINotification* t = ref.Get()) t->OnClickClose();
    });
  });

  engine::Resources::RegisterTemplate("Prefabs/UI/Transition", [](engine::GameObject& root) {
    // Order 200 puts the cover above the standalone toasts, whose canvas uses 150.
    UIFactory::MakeCanvas(root, 200);
    auto* cover = UIFactory::Image("Cover", &root, UIFactory::Backdrop());
    cover->GetRectTransform()->Stretch();
    auto* group = root.AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 0;
    // The cover spans the whole screen, so it must let input through or it would swallow taps even
    // while invisible.
    group->blocksRaycasts = false;
    auto fadeOut = engine::ui::AnimationClip::Create("FadeOut");
    // FadeOut hides what lies below: the cover goes from clear to opaque in 0.35 seconds, and
    // FadeIn reverses it.
    fadeOut->AddTrack("", AnimatedProperty::Alpha, {{0, 0}, {0.35f, 1}}, engine::ui::Ease::OutQuad);
    auto fadeIn = engine::ui::AnimationClip::Create("FadeIn");
    fadeIn->AddTrack("", AnimatedProperty::Alpha, {{0, 1}, {0.35f, 0}}, engine::ui::Ease::InQuad);
    auto* player = root.AddComponent<engine::ui::AnimationPlayer>();
    player->AddClip(fadeOut, "FadeOut");
    player->AddClip(fadeIn, "FadeIn");
    player->defaultClip = fadeOut;
    auto controller = engine::ui::AnimatorController::Create();
    // FadeIn names Idle as its next state, while FadeOut names none.
    controller->AddState("Idle")
        .AddState("FadeOut", fadeOut)
        .AddState("FadeIn", fadeIn, "Idle")
        .AddTransition("", "FadeOut", "FadeOut")
        .AddTransition("", "FadeIn", "FadeIn");
    root.AddComponent<engine::ui::Animator>()->SetController(controller);
    auto* transition = root.AddComponent<Transition>();
    transition->animClip = player->GetRef<engine::ui::AnimationPlayer>();
  });
}
