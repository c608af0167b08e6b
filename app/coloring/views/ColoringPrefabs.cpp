/*
 * Builds the coloring interface in code and registers it as four templates: a palette button, a
 * freestyle swatch, the freestyle tools with their palette, and the coloring screen. Register ties
 * a template path to a builder, which receives a root object and adds children, components and
 * animation clips to it. The screen's panel builders return raw pointers in small structs, and
 * BuildScreen turns those into the refs that ColoringScreen holds. Later siblings lie over earlier
 * ones, so the order of creation is the stacking order. Object names count too: FindChild and the
 * animation tracks find their parts by name.
 */
#include "app/coloring/views/ColoringPrefabs.h"

#include "app/coloring/views/FreeColor.h"
#include "app/coloring/views/FreestyleColors.h"
#include "app/common/Translate.h"
#include "app/ui-kit/UIFactory.h"
#include "app/coloring/views/ContextBox.h"
#include "app/coloring/views/PaletteButton.h"
#include "app/coloring/views/PaletteStripLayout.h"
#include "app/coloring/views/SwatchOutline.h"
#include "app/ui-kit/UIButtonScale.h"
#include "app/coloring/views/UIHintButton.h"
#include "app/coloring/views/PaletteScroll.h"
#include "app/coloring/views/AccessibleColouring.h"
#include "app/coloring/views/ColoringKeys.h"
#include "app/coloring/views/ColoringScreen.h"
#include "app/coloring/views/FreestyleColoringScreen.h"
#include "engine/device/translations.h"
#include "engine/core/resources.h"
#include "engine/ui/animation_clip.h"
#include "engine/ui/animation_player.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/easing.h"
#include "engine/ui/focusable.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rounded_sprites.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::ui::AnimatedProperty;
using engine::ui::Ease;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::RoundedSprites;

namespace {

constexpr int kCircleSprite = 256;  // one circle picture, scaled to every round element
constexpr int kShadowBlur = 22;

Color Html(const char* text) { return UIFactory::Html(text); }

// Centres the disc on its parent, moved by `at`. Raycasts are turned off so that decoration never
// takes a press meant for the button beneath it; a caller that wants the disc as a hit area turns
// them on again afterwards, as RoundButton and BuildPaletteButton do.
Image* Circle(const std::string& name, GameObject* parent, Color color, float diameter, Vector2 at = {}) {
  Image* image = UIFactory::Image(name, parent, color);
  image->SetSprite(RoundedSprites::Circle(kCircleSprite));
  image->GetRectTransform()->Place({0.5f, 0.5f}, {diameter, diameter}, at);
  image->raycastTarget = false;
  return image;
}

// A soft shadow under a circle of that diameter, a little below it.
Image* CircleShadow(GameObject* parent, float diameter, Vector2 at = {}, float alpha = 0.2f) {
  // The blur needs room on both sides, so the image is wider than the circle by twice kShadowBlur:
  // a diameter of 176 gives radius 88 and an image of 176 + 44 = 220. The sliced border is
  // computed from the same radius and blur as the sprite, so the two calls must keep equal
  // arguments.
  int radius = static_cast<int>(diameter / 2);
  Image* s = UIFactory::Image("Shadow", parent, {0.2f, 0.1f, 0.3f, alpha});
  s->SetSprite(RoundedSprites::Shadow(radius, kShadowBlur), RoundedSprites::ShadowBorder(radius, kShadowBlur));
  s->SetType(engine::ui::ImageType::Sliced);
  s->GetRectTransform()->Place({0.5f, 0.5f}, {diameter + 2 * kShadowBlur, diameter + 2 * kShadowBlur},
                               {at.x, at.y - 6});
  s->raycastTarget = false;
  return s;
}

// A round pressable button with press feedback; the circle is its hit area.
GameObject* RoundButton(const std::string& name, GameObject* parent, Color color, float diameter, Vector2 anchor,
                        Vector2 at, bool shadow = true) {
  GameObject* o = UIFactory::Element(name, parent);
  RectTransform::Of(o)->Place(anchor, {diameter, diameter}, at);
  // The shadow is created before the face so that it lies under it. Buttons that sit on a panel
  // with its own shadow pass false.
  if (shadow) CircleShadow(o, diameter);
  Image* face = Circle("Face", o, color, diameter);
  // Circle has just switched raycasts off; without this line the button would have no graphic that
  // can be pressed, because the object itself carries no image.
  face->raycastTarget = true;
  o->AddComponent<engine::ui::Button>()->SetTargetGraphic(face);
  auto* feedback = o->AddComponent<UIButtonScale>();
  // OutBack runs a little past its end value and returns, which gives the press its springy feel.
  feedback->curve = engine::ui::Easing::Curve(Ease::OutBack);
  return o;
}

// The label fills its parent and `at` then shifts the whole box, with positive y upwards: the back
// arrow's {-4, 6} moves it 4 left and 6 up. The child is named "Icon", and BuildTopBar looks it up
// by that name to swap the arrow for right-to-left reading.
engine::ui::Text* Glyph(GameObject* parent, const std::string& text, float size, Color color, Vector2 at = {}) {
  engine::ui::Text* label = UIFactory::Label("Icon", parent, text, size, color, true);
  label->GetRectTransform()->Stretch();
  label->GetRectTransform()->SetAnchoredPosition(at);
  label->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  return label;
}

// A wide rounded button with a label; white buttons get dark text.
GameObject* PillButton(const std::string& name, GameObject* parent, const std::string& label, Color color,
                       Vector2 anchor, Vector2 size, Vector2 at) {
  GameObject* o = UIFactory::Button(name, parent, label, color);
  RectTransform::Of(o)->Place(anchor, size, at);
  // Each of the three channels must be above 0.9 to count as white. A pale tint such as {1, 0.95,
  // 0.85} fails on blue and keeps the text colour that UIFactory::Button gave it.
  if (color.r > 0.9f && color.g > 0.9f && color.b > 0.9f)
    if (auto* text = o->FindChild("Text")->GetComponent<engine::ui::Text>()) text->color = UIFactory::Ink();
  return o;
}

// Concentric discs, largest first, make the rings, since each smaller disc covers the middle of
// the one before. The 180 meter under the 160 gap shows as a ring 10 wide, the 196 outer disc
// shows 8 around the 180 base, and the 152 outline shows 3 around the 146 inner disc. Changing one
// diameter changes the width of the ring next to it.
void BuildPaletteButton(GameObject& root) {
  RectTransform::Of(&root)->Place({0, 0.5f}, {196, 250});
  GameObject* body = UIFactory::Element("Body", &root);
  RectTransform::Of(body)->Place({0.5f, 0.5f}, {196, 196});
  // The finishing clip scales this inner object, so Body, which PaletteButton also holds a ref to,
  // keeps its own scale while the clip plays.
  GameObject* pop = UIFactory::Element("Pop", body);
  RectTransform::Of(pop)->Stretch();
  CircleShadow(pop, 176, {}, 0.16f);
  Image* outer = Circle("outer", pop, UIFactory::Accent(), 196);
  Image* base = Circle("base", pop, Color::White(), 180);
  base->raycastTarget = true;  // the button's hit area
  Image* meter = Circle("radialMeter", pop, UIFactory::Ink(), 180);
  meter->SetType(engine::ui::ImageType::Filled);
  meter->SetFillMethod(engine::ui::FillMethod::Radial360);
  meter->SetFillOrigin(2);
  meter->SetFillClockwise(true);
  Circle("gap", pop, Color::White(), 160);
  Image* innerOutline = Circle("innerOutline", pop, SwatchOutline::Color(), 152);
  innerOutline->Object()->SetActive(false);
  Image* inner = Circle("inner", pop, Color::White(), 146);
  engine::ui::Text* number = UIFactory::Label("text", pop, "1", 60, Color::Black(), true);
  number->GetRectTransform()->Place({0.5f, 0.5f}, {146, 146});
  number->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  // Longer numbers shrink from 60 down to 30 at the least, to stay within the 146 of the inner
  // disc.
  number->SetBestFit(true, 30, 60);
  Image* check = Circle("check", pop, Color::White(), 96);
  Glyph(check->Object(), "\u2713", 64, Color::White());
  check->Object()->SetActive(false);

  // The finishing pop: the swatch dips, the number gives way to the check mark, it
  // springs back a little larger and settles.
  auto clip = engine::ui::AnimationClip::Create(PaletteButton::kDoneClip);
  // The keys are pairs of time and value. The dip is deepest (0.78) at 0.12 seconds, and the three
  // Active tracks below have their change at the same 0.12, so number and meter give way to the
  // check while the swatch is smallest. Move these times together. The paths start below the root,
  // where the player sits, and must match the names given to the elements above.
  clip->AddTrack("Body/Pop", AnimatedProperty::Scale, {{0, 1}, {0.12f, 0.78f}, {0.3f, 1.12f}, {0.45f, 1}},
                 Ease::OutQuad);
  clip->AddTrack("Body/Pop/radialMeter", AnimatedProperty::Active, {{0, 1}, {0.12f, 0}});
  clip->AddTrack("Body/Pop/text", AnimatedProperty::Active, {{0, 1}, {0.12f, 0}});
  clip->AddTrack("Body/Pop/check", AnimatedProperty::Active, {{0, 0}, {0.12f, 1}});
  auto* player = root.AddComponent<engine::ui::AnimationPlayer>();
  player->AddClip(clip, PaletteButton::kDoneClip);

  auto* button = root.AddComponent<PaletteButton>();
  root.AddComponent<engine::ui::Focusable>();  // a keyboard stop: Enter or Space chooses it
  button->inner = inner->GetRef<Image>();
  button->innerOutline = innerOutline->GetRef<Image>();
  button->outer = outer->GetRef<Image>();
  button->radialMeter = meter->GetRef<Image>();
  button->check = check->GetRef<Image>();
  button->text = number->GetRef<engine::ui::Text>();
  button->body = body->GetRef();
  button->doneAnim = player->GetRef<engine::ui::AnimationPlayer>();
  // Together with the outline and the check, switched off above, this leaves a new button showing
  // just its white base, inner disc and number. The refs have been handed over already, so
  // PaletteButton can still reach the hidden parts.
  outer->Object()->SetActive(false);
  meter->Object()->SetActive(false);
}

// The root itself carries the coloured disc, and the parts on top come from Circle with raycasts
// off, so they don't catch a press meant for the swatch. The 122 core on the 132 disc leaves a rim
// 5 wide; the 30 dot on the 58 mark leaves a white ring 14 wide.
void BuildSwatch(GameObject& root) {
  RectTransform::Of(&root)->Place({0, 0.5f}, {132, 132});
  Image* disc = root.AddComponent<Image>();
  disc->SetSprite(RoundedSprites::Circle(kCircleSprite));
  // A light colour: the disc turns grey and a slightly smaller disc shows the colour.
  Image* core = Circle("core", &root, Color::White(), 122);
  core->Object()->SetActive(false);
  Image* mark = Circle("active", &root, Color::White(), 58);
  Circle("dot", mark->Object(), UIFactory::Ink(), 30);
  auto* swatch = root.AddComponent<FreeColor>();
  root.AddComponent<engine::ui::Focusable>();
  swatch->active = mark->GetRef<Image>();
  swatch->core = core->GetRef<Image>();
  // Hiding the mark hides its dot as well, since the dot is its child. A new swatch therefore
  // starts out unselected.
  mark->Object()->SetActive(false);
}

// A horizontal strip over its parent with a content row laid out by PaletteStripLayout.
engine::ui::ScrollRect* Strip(const std::string& name, GameObject* parent, float spacing, float padding,
                              GameObject*& contentOut) {
  Image* hit = UIFactory::Image(name, parent, {1, 1, 1, 0});  // drags in the gaps reach the strip
  GameObject* o = hit->Object();
  RectTransform::Of(o)->Stretch();
  GameObject* content = UIFactory::Element("Content", o);
  RectTransform* crt = RectTransform::Of(content);
  // The row is pinned to the strip's left edge at full height and starts with no width. With the
  // pivot on the left, any width it is given extends to the right, and the first item stays at the
  // left edge.
  crt->SetAnchors({0, 0}, {0, 1});
  crt->SetPivot({0, 0.5f});
  crt->SetSizeDelta({0, 0});
  auto* layout = content->AddComponent<PaletteStripLayout>();
  layout->spacing = spacing;
  layout->padding = padding;
  auto* scroll = o->AddComponent<engine::ui::ScrollRect>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->SetContent(crt);
  o->AddComponent<PaletteScroll>();
  // Handed back because the scroll component is the return value, while BuildFreestyleUI also
  // needs the row itself, as the parent for its swatches.
  contentOut = content;
  return scroll;
}

void BuildFreestyleUI(GameObject& root) {
  RectTransform::Of(&root)->Stretch();
  // The palette strip; the coloring screen moves it into its palette area.
  GameObject* content = nullptr;
  engine::ui::ScrollRect* strip = Strip("FreestylePalette", &root, 160, 40, content);
  auto* colors = strip->Object()->AddComponent<FreestyleColors>();
  colors->parent = content->GetRef();
  // The swatches are named by template path here, not built. Register puts BuildSwatch under the
  // same constant, so the path and its builder stay matched.
  colors->colorTemplate = ColoringPrefabs::kSwatchTemplate;

  // Undo, redo and ready in one pill at the top, where the progress sits otherwise.
  GameObject* tools = UIFactory::Element("Tools", &root);
  // Same size and place as the progress pill in BuildTopBar: 420 by 132, 110 below the top edge.
  // The panel radius of 66 is half the height, which makes the ends half circles. The three 104
  // buttons stand 136 apart, so 32 lies between neighbours and 22 between the outer ones and the
  // pill's ends.
  RectTransform::Of(tools)->Place({0.5f, 1}, {420, 132}, {0, -110});
  UIFactory::RoundedPanel("ToolsPanel", tools, UIFactory::Panel(), 66, true)->GetRectTransform()->Stretch();
  // The shadow is a sibling of the panel, named after it with "Shadow" added, so renaming the
  // panel means changing this lookup too. Negative insets let it reach beyond the pill, further at
  // the bottom (34) than at the top (22), which moves its centre 6 down, as CircleShadow does.
  tools->FindChild("ToolsPanelShadow")->GetComponent<RectTransform>()->Stretch(-28, -34, -28, -22);
  GameObject* undo = RoundButton("UndoBtn", tools, UIFactory::Backdrop(), 104, {0.5f, 0.5f}, {-136, 0}, false);
  Glyph(undo, "\u21B6", 60, UIFactory::Ink());
  GameObject* redo = RoundButton("RedoBtn", tools, UIFactory::Backdrop(), 104, {0.5f, 0.5f}, {0, 0}, false);
  Glyph(redo, "\u21B7", 60, UIFactory::Ink());
  GameObject* ready = RoundButton("ReadyBtn", tools, UIFactory::Accent(), 104, {0.5f, 0.5f}, {136, 0}, false);
  Glyph(ready, "\u2713", 60, Color::White());

  auto* screen = root.AddComponent<FreestyleColoringScreen>();
  screen->undo = undo->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
  screen->redo = redo->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
  screen->ready = ready->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
}

// The parts of the coloring screen the screen component holds, one struct per panel.
struct TopBar {
  GameObject* back;
  engine::ui::Text* percent;
  engine::ui::Slider* slider;
  UIHintButton* hintButton;
  GameObject* description;
  GameObject* autoColoring;
};
struct WonPanel {
  // Three pointers of one type, filled by position in BuildWonPanel's return. Reordering the
  // fields without the return would still compile and would connect the wrong buttons.
  GameObject* congrats;
  GameObject* share;
  GameObject* save;
};
struct TapContext {
  GameObject* context;
  engine::ui::Text* text;
};
struct PaletteArea {
  RectTransform* area;
  engine::ui::ScrollRect* strip;
};
struct LoadingOverlay {
  engine::ui::CanvasGroup* group;
  engine::ui::AnimationPlayer* spinner;
  engine::ui::Text* text;
  engine::ui::Text* reason;  // why an opening failed, under the text
  GameObject* backToGallery;
};

constexpr float kTopBarLine = -110;  // centre line of the top bar
// Share, save, the snap button and the tap context sit just above the palette strip.
constexpr float kAboveStrip = ColoringPrefabs::kPaletteHeight + 110;

// Back, progress, hint; description and developer auto-colouring below.
TopBar BuildTopBar(GameObject& root) {
  const float top = kTopBarLine;
  GameObject* back = RoundButton("BackBtn", &root, UIFactory::Panel(), 128, {0, 1}, {96, top});
  Glyph(back, "\u2039", 96, UIFactory::Ink(), {-4, 6});
  // Back points the way a right-to-left reader goes back: to the right.
  if (engine::Translations::IsRightToLeft()) back->FindChild("Icon")->GetComponent<engine::ui::Text>()->SetText("\u203A");

  GameObject* progressGroup = UIFactory::Element("Progress", &root);
  RectTransform::Of(progressGroup)->Place({0.5f, 1}, {420, 132}, {0, top});
  Image* pill = UIFactory::RoundedPanel("ProgressPanel", progressGroup, UIFactory::Panel(), 66, true);
  pill->GetRectTransform()->Stretch();
  progressGroup->FindChild("ProgressPanelShadow")->GetComponent<RectTransform>()->Stretch(-28, -34, -28, -22);
  engine::ui::Text* percent = UIFactory::Label("ProgressText", progressGroup, "0%", 50, UIFactory::Ink(), true);
  // Text and bar share the 420 of the pill: the text covers 36 to 196 from the left, and the bar,
  // 180 wide and 40 from the right, starts at 200. With 4 between them, widening one means
  // narrowing the other.
  percent->GetRectTransform()->Place({0, 0.5f}, {160, 100}, {36, 0}, {0, 0.5f});
  percent->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
  // "100%" stays on one line: no wrapping, and the size gives way before it would.
  percent->SetWrap(false);
  percent->SetBestFit(true, 32, 50);
  engine::ui::Slider* slider = UIFactory::ProgressBar("ProgressSlider", progressGroup, 12);
  RectTransform::Of(slider->Object())->Place({1, 0.5f}, {180, 24}, {-40, 0}, {1, 0.5f});

  GameObject* hint = RoundButton("HintBtn", &root, UIFactory::Accent(), 128, {1, 1}, {-96, top});
  // A bulb from two shapes: the circle of 50 centred at 10 ends at -15, exactly where the stem
  // begins (centre -26, height 22). Move both together or a gap opens.
  Circle("Bulb", hint, Color::White(), 50, {0, 10});
  Image* stem = UIFactory::Image("Stem", hint, Color::White());
  RoundedSprites::MakeRounded(*stem, 6);
  stem->GetRectTransform()->Place({0.5f, 0.5f}, {26, 22}, {0, -26});
  stem->raycastTarget = false;
  // An offset of 46 both ways is about 65 from the centre, and the button's radius is 64, so the
  // badge's centre sits on the rim at the upper right.
  Image* badge = Circle("Badge", hint, Html("#FF5A6E"), 50, {46, 46});
  engine::ui::Text* badgeText = UIFactory::Label("Number", badge->Object(), "0", 30, Color::White(), true);
  badgeText->GetRectTransform()->Stretch();
  badgeText->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  auto* hintButton = hint->AddComponent<UIHintButton>();
  // The ref is to the whole badge and not to its number, so hiding `content` takes away the red
  // disc and the digits together.
  hintButton->content = badge->Object()->GetRef();
  hintButton->txtNumber = badgeText->GetRef<engine::ui::Text>();

  // The second row: the 128 buttons above end 174 below the top edge, and these 104 ones begin at
  // 214, which leaves 40 between. The side offset of 96 equals that of the larger buttons, so
  // their centres line up.
  GameObject* description = RoundButton("DescriptionBtn", &root, UIFactory::Panel(), 104, {1, 1}, {-96, -266});
  Glyph(description, "i", 56, UIFactory::Accent());
  GameObject* autoColoring = RoundButton("AutoColoringBtn", &root, UIFactory::Panel(), 104, {0, 1}, {96, -266});
  Glyph(autoColoring, "A", 48, UIFactory::Accent());

  // Right to left: back and hint, the two small buttons and the progress pill's number
  // and bar change sides.
  for (GameObject* o : {back, hint, description, autoColoring, percent->Object(), slider->Object()})
    UIFactory::MirrorForReading(o);
  // Filled by position: back, description and autoColoring have the same type, so the compiler
  // won't notice if two of them change places.
  return {back, percent, slider, hintButton, description, autoColoring};
}

// The artwork's description in a card under the bar, hidden until asked for.
engine::ui::Text* BuildDescriptionPanel(GameObject& root) {
  GameObject* descriptionPanel = UIFactory::Element("DescriptionPanel", &root);
  RectTransform::Of(descriptionPanel)->Place({0.5f, 1}, {940, 280}, {0, -300}, {0.5f, 1});
  UIFactory::RoundedPanel("Card", descriptionPanel, UIFactory::Panel(), UIFactory::kPanelRadius, true)
      ->GetRectTransform()
      ->Stretch();
  descriptionPanel->FindChild("CardShadow")->GetComponent<RectTransform>()->Stretch(-28, -34, -28, -22);
  engine::ui::Text* descriptionText =
      UIFactory::Label("TextDescription", descriptionPanel, "", UIFactory::kCaptionSize, UIFactory::Ink());
  descriptionText->GetRectTransform()->Stretch(44, 30, 44, 30);
  descriptionText->SetWrap(true);
  descriptionText->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  descriptionText->SetBestFit(true, 24, UIFactory::kCaptionSize);
  descriptionPanel->SetActive(false);

  // Only the text goes back to BuildScreen; the hidden panel is its parent.
  return descriptionText;
}

// Won state: congratulations at the top, share and save over the palette.
WonPanel BuildWonPanel(GameObject& root) {
  GameObject* congrats = UIFactory::Element("Congratulations", &root);
  RectTransform::Of(congrats)->Place({0.5f, 1}, {940, 200}, {0, -250}, {0.5f, 1});
  engine::ui::Text* title = UIFactory::Label("Title", congrats, Tr("Well done!"), 84, UIFactory::Accent(), true);
  title->GetRectTransform()->Place({0.5f, 1}, {940, 110}, {0, 0}, {0.5f, 1});
  title->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  engine::ui::Text* caption =
      UIFactory::Label("Caption", congrats, Tr("Your picture is finished"), UIFactory::kBodySize, UIFactory::SoftInk());
  caption->GetRectTransform()->Place({0.5f, 1}, {940, 70}, {0, -112}, {0.5f, 1});
  caption->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  // Only the congratulations are switched off here. Share and save leave this function active.
  congrats->SetActive(false);

  // Two buttons of 420 with centres 460 apart leave 40 between them. Their centre line is 110
  // above the strip and they are 132 high, so their lower edge clears the palette by 44.
  GameObject* share = PillButton("ShareBtn", &root, Tr("Share"), UIFactory::Accent(), {0.5f, 0}, {420, 132},
                                 {-230, kAboveStrip});
  GameObject* save = PillButton("SaveGalleryBtn", &root, Tr("Save"), UIFactory::Panel(), {0.5f, 0}, {420, 132},
                                {230, kAboveStrip});
  UIFactory::ApplyButtonStyle(*share, ButtonStyle::Primary);
  UIFactory::ApplyButtonStyle(*save, ButtonStyle::Secondary);

  return {congrats, share, save};
}

// Snap back to the full view, just above the strip on the right.
GameObject* BuildSnapButton(GameObject& root) {
  GameObject* snap = RoundButton("SnapCenterBtn", &root, UIFactory::Panel(), 116, {1, 0}, {-96, kAboveStrip});
  // An accent square of 52 with a white one of 32 on top reads as a frame 10 thick. Plain images
  // don't go through Circle, so raycasts have to be turned off by hand, or the icon would cover
  // the face's hit area.
  Image* frame = UIFactory::Image("Frame", snap, UIFactory::Accent());
  RoundedSprites::MakeRounded(*frame, 12);
  frame->GetRectTransform()->Place({0.5f, 0.5f}, {52, 52});
  frame->raycastTarget = false;
  Image* hole = UIFactory::Image("Hole", snap, Color::White());
  RoundedSprites::MakeRounded(*hole, 6);
  hole->GetRectTransform()->Place({0.5f, 0.5f}, {32, 32});
  hole->raycastTarget = false;

  return snap;
}

// The tap-context box.
TapContext BuildTapContext(GameObject& root) {
  GameObject* context = UIFactory::Element("TapContext", &root);
  RectTransform::Of(context)->Place({0.5f, 0}, {640, 112}, {0, kAboveStrip});
  Image* contextPanel = UIFactory::Image("Box", context, UIFactory::Ink());
  RoundedSprites::MakeRounded(*contextPanel, 56);
  contextPanel->GetRectTransform()->Stretch();
  engine::ui::Text* contextText = UIFactory::Label("Text", context, "", 40, Color::White(), true);
  contextText->GetRectTransform()->Stretch(36, 8, 36, 8);
  contextText->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  contextText->SetBestFit(true, 24, 40);
  context->AddComponent<engine::ui::Button>()->SetTargetGraphic(contextPanel);
  // The box's `screen` ref stays empty for now, because ColoringScreen is added to the root after
  // the panels are built; BuildScreen sets it then.
  context->AddComponent<ContextBox>();
  context->SetActive(false);

  return {context, contextText};
}

// The palette area along the bottom edge: a white sheet with rounded top corners.
PaletteArea BuildPaletteArea(GameObject& root) {
  GameObject* area = UIFactory::Element("PaletteArea", &root);
  RectTransform* art = RectTransform::Of(area);
  art->SetAnchors({0, 0}, {1, 0});
  // With the pivot on the top edge and the position equal to the height, the area stands exactly
  // on the bottom edge of the screen. At position 0 it would lie wholly below the screen.
  art->SetPivot({0.5f, 1});
  art->SetSizeDelta({0, ColoringPrefabs::kPaletteHeight});
  art->SetAnchoredPosition({0, ColoringPrefabs::kPaletteHeight});
  // The sheet runs 80 past the bottom edge, more than its corner radius of 64, so the rounded
  // lower corners fall off the screen and only the upper ones show.
  UIFactory::RoundedPanel("Sheet", area, UIFactory::Panel(), 64, true)->GetRectTransform()->Stretch(0, -80, 0, 0);
  area->FindChild("SheetShadow")->GetComponent<RectTransform>()->Stretch(-28, -110, -28, -22);
  Image* handle = UIFactory::Image("Grip", area, DesignTokens::Line());
  RoundedSprites::MakeRounded(*handle, 5);
  handle->GetRectTransform()->Place({0.5f, 1}, {96, 10}, {0, -18});
  handle->raycastTarget = false;
  GameObject* content = nullptr;
  engine::ui::ScrollRect* strip = Strip("PaletteStrip", area, 196, 32, content);
  // Strip has already stretched itself over the whole area; this second call keeps 14 free along
  // the top.
  RectTransform::Of(strip->Object())->Stretch(0, 0, 0, 14);

  return {art, strip};
}

// The loading overlay over everything, with its spinner.
LoadingOverlay BuildLoadingOverlay(GameObject& root) {
  Image* cover = UIFactory::Image("Overlay", &root, UIFactory::Backdrop());
  cover->GetRectTransform()->Stretch();
  // One group on the cover lets a single alpha value fade the spinner, the texts and the button
  // along with it.
  auto* group = cover->Object()->AddComponent<engine::ui::CanvasGroup>();
  Circle("Ring", cover->Object(), DesignTokens::AccentSoft(), 150, {0, 60});
  Image* arc = Circle("Spinner", cover->Object(), UIFactory::Accent(), 150, {0, 60});
  arc->SetType(engine::ui::ImageType::Filled);
  arc->SetFillAmount(0.28f);
  // The hole turns the filled arc into a band 19 wide, (150 - 112) / 2. It has the cover's colour,
  // so the two must change together, and as a child of the arc it turns and shrinks with it.
  Circle("Hole", arc->Object(), UIFactory::Backdrop(), 112);
  auto rotation = engine::ui::AnimationClip::Create("CircleRotation");
  rotation->loop = true;
  // A full turn ends in the same position it began in, so the loop repeats without a jump.
  rotation->AddTrack("", AnimatedProperty::RotationZ, {{0, 0}, {0.9f, -360}});
  auto exit = engine::ui::AnimationClip::Create("CircleExit");
  // InBack first pulls the other way, so the spinner swells slightly before it shrinks to nothing.
  exit->AddTrack("", AnimatedProperty::Scale, {{0, 1}, {0.25f, 0}}, Ease::InBack);
  auto* spinner = arc->Object()->AddComponent<engine::ui::AnimationPlayer>();
  spinner->AddClip(rotation, "CircleRotation");
  spinner->AddClip(exit, "CircleExit");
  engine::ui::Text* loading = UIFactory::Label("LoadingText", cover->Object(), Tr("Loading") + "\u2026", UIFactory::kBodySize,
                                               UIFactory::SoftInk(), true);
  loading->GetRectTransform()->Place({0.5f, 0.5f}, {700, 80}, {0, -80});
  loading->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  // Shown only when the artwork cannot be opened: why, and the way back (the cover
  // keeps the top bar's back button out of reach).
  engine::ui::Text* reason =
      UIFactory::Label("FailureReason", cover->Object(), "", UIFactory::kBodySize, UIFactory::SoftInk());
  // The lines are stacked without overlap, measured from the centre: loading text from -40 to
  // -120, reason from -130 to -210, button from -254 to -386. The reason shrinks to fit its 80, so
  // a long message doesn't run into the button.
  reason->GetRectTransform()->Place({0.5f, 0.5f}, {900, 80}, {0, -170});
  reason->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  reason->SetBestFit(true, 24, UIFactory::kBodySize);
  reason->Object()->SetActive(false);
  GameObject* back = PillButton("BackToGalleryBtn", cover->Object(), Tr("Back to the gallery"), UIFactory::Accent(),
                                {0.5f, 0.5f}, {560, 132}, {0, -320});
  back->SetActive(false);

  return {group, spinner, loading, reason, back};
}

// The panels come first and the overlay last, so that it covers them. ColoringScreen follows when
// the parts it refers to exist, and the components that point back to it come after that.
void BuildScreen(GameObject& root) {
  UIFactory::MakeCanvas(root, 10);
  RectTransform::Of(&root)->Stretch();
  TopBar bar = BuildTopBar(root);
  engine::ui::Text* descriptionText = BuildDescriptionPanel(root);
  WonPanel won = BuildWonPanel(root);
  GameObject* snap = BuildSnapButton(root);
  TapContext tap = BuildTapContext(root);
  PaletteArea palette = BuildPaletteArea(root);
  LoadingOverlay overlay = BuildLoadingOverlay(root);

  auto fade = engine::ui::AnimationClip::Create("OverlayFadeOut");
  fade->AddTrack("Overlay", AnimatedProperty::Alpha, {{0, 1}, {0.4f, 0}}, Ease::OutQuad);
  // Alpha alone would leave an invisible cover lying over the screen, so the overlay is also
  // switched off when the fade ends at 0.4 seconds. Both tracks find it by the name given in
  // BuildLoadingOverlay.
  fade->AddTrack("Overlay", AnimatedProperty::Active, {{0, 1}, {0.4f, 0}});
  auto* animator = root.AddComponent<engine::ui::AnimationPlayer>();
  animator->AddClip(fade, "OverlayFadeOut");

  auto* screen = root.AddComponent<ColoringScreen>();
  screen->paletteRect = palette.strip->GetRef<engine::ui::ScrollRect>();
  screen->tapContextText = tap.text->GetRef<engine::ui::Text>();
  screen->tapContextContainer = tap.context->GetRef();
  screen->snapCenterBtn = snap->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
  screen->hintBtn = bar.hintButton->GetRef<UIHintButton>();
  screen->backBtn = bar.back->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
  screen->ShareBtn = won.share->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
  screen->SaveGalleryBtn = won.save->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
  screen->DescriptionBtn = bar.description->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
  screen->AutoColoringBtn = bar.autoColoring->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
  // A template path, unlike the refs around it: it names the palette button that Register ties to
  // BuildPaletteButton.
  screen->paletteBtnReference = ColoringPrefabs::kPaletteButtonTemplate;
  screen->paletteReference = palette.area->GetRef<RectTransform>();
  screen->loadingText = overlay.text->GetRef<engine::ui::Text>();
  screen->loadingCircle = overlay.spinner->GetRef<engine::ui::AnimationPlayer>();
  screen->failureText = overlay.reason->GetRef<engine::ui::Text>();
  screen->backToGalleryBtn = overlay.backToGallery->GetComponent<engine::ui::Button>()->GetRef<engine::ui::Button>();
  screen->congratulations = won.congrats->GetRef();
  screen->TextDescription = descriptionText->GetRef<engine::ui::Text>();
  screen->progressText = bar.percent->GetRef<engine::ui::Text>();
  screen->progressSlider = bar.slider->GetRef<engine::ui::Slider>();
  screen->overlay = overlay.group->GetRef<engine::ui::CanvasGroup>();
  screen->animator = animator->GetRef<engine::ui::AnimationPlayer>();
  screen->allowShowContextBox = true;
  // The context box and the hint button were made before the screen component, so their way back
  // to it is filled in here. Keyboard and accessibility components get the same ref as they are
  // added.
  tap.context->GetComponent<ContextBox>()->screen = screen->GetRef<ColoringScreen>();
  bar.hintButton->coloringScreen = screen->GetRef<ColoringScreen>();
  root.AddComponent<ColoringKeys>()->screen = screen->GetRef<ColoringScreen>();
  root.AddComponent<AccessibleColouring>()->screen = screen->GetRef<ColoringScreen>();
}

}  // namespace

// Calling this again changes nothing, because a path that already has a template is skipped. For
// the same reason, a template registered earlier under one of these paths stays in place and the
// builder here is not used.
void ColoringPrefabs::Register() {
  auto once = [](const char* path, engine::Resources::Builder builder) {
    if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, std::move(builder));
  };
  once(kPaletteButtonTemplate, BuildPaletteButton);
  once(kSwatchTemplate, BuildSwatch);
  once(kFreestyleTemplate, BuildFreestyleUI);
  once(kScreenTemplate, BuildScreen);
}
