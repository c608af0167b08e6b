/*
 * Lets a picture be coloured from the keyboard: choosing colours, zooming, panning, filling at the
 * screen's centre, hints and freestyle undo. Update takes the frame's key presses, drops those the
 * interface has consumed and hands the rest to Handle, which passes them to the manager, its
 * camera or the screen. A handled key shows a cross at the centre, where the fill key acts, and a
 * new touch hides it again.
 */
#include "app/coloring/views/ColoringKeys.h"

#include <vector>

#include "app/coloring/ColoringCamera.h"
#include "app/coloring/SVGManager.h"
#include "app/coloring/views/ColoringScreen.h"
#include "app/coloring/views/FreeColor.h"
#include "app/coloring/views/PaletteButton.h"
#include "app/ui-kit/UIFactory.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace {

using engine::Key;

// Relies on the ten digit keys being consecutive in the enum; any other key gives -1.
int DigitOf(Key key) {
  int d = static_cast<int>(key) - static_cast<int>(Key::Digit0);
  return d >= 0 && d <= 9 ? d : -1;
}

// The freestyle swatches in strip order.
std::vector<FreeColor*> Swatches(ColoringScreen& screen) {
  std::vector<FreeColor*> found;
  if (engine::GameObject* strip = screen.freestylePallet.Get()) found = strip->GetComponentsInChildren<FreeColor>();
  return found;
}

}  // namespace

// Paired with PopPlayfield in OnDisable; the two must stay balanced.
void ColoringKeys::OnEnable() { engine::ui::UISystem::Get().Focus().PushPlayfield(); }

void ColoringKeys::OnDisable() {
  // Find can return null, when there is no longer a focus stack to pop.
  if (engine::ui::UISystem* ui = engine::ui::UISystem::Find()) ui->Focus().PopPlayfield();
  ShowCentreMark(false);
  // A half-typed number must not be continued after the component is enabled again.
  typed.clear();
}

void ColoringKeys::Update() {
  engine::ui::FocusNavigator& focus = engine::ui::UISystem::Get().Focus();
  for (const engine::KeyPress& press : engine::Input::KeyPresses())
    if (!focus.Consumed(press)) Handle(press);
  // Checked after the keys, so a touch beginning in the same frame as a key press leaves the mark
  // hidden.
  for (int i = 0; i < engine::Input::TouchCount(); ++i)
    if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) ShowCentreMark(false);
}

void ColoringKeys::Handle(const engine::KeyPress& press) {
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (!manager || !manager->IsActiveAndEnabled()) return;
  ColoringCamera* camera = manager->cam.Get();
  bool ctrl = (press.modifiers & engine::kModControl) != 0;
  bool shift = (press.modifiers & engine::kModShift) != 0;
  bool handled = true;
  // A digit with Ctrl falls through to the switch, whose default leaves it unhandled. The early
  // returns in the switch likewise leave the centre mark as it is.
  if (int digit = DigitOf(press.key); digit >= 0 && !ctrl) {
    PickNumber(digit);
  } else {
    switch (press.key) {
      case Key::PageUp: StepPalette(-1); break;
      case Key::PageDown: StepPalette(1); break;
      case Key::Plus:
        if (camera) camera->StepZoom(kZoomStep);
        break;
      case Key::Minus:
        // The reciprocal factor makes one step out cancel one step in.
        if (camera) camera->StepZoom(1.0f / kZoomStep);
        break;
      case Key::Left:
      case Key::Right:
      case Key::Up:
      case Key::Down: {
        if (ctrl) return;
        engine::Vector2 share{press.key == Key::Left ? -kPanStep : press.key == Key::Right ? kPanStep : 0,
                              press.key == Key::Down ? -kPanStep : press.key == Key::Up ? kPanStep : 0};
        if (camera) camera->StepPan(share);
        break;
      }
      case Key::H:
        if (ctrl || manager->IsFreestyle()) return;
        manager->UseHint();
        break;
      case Key::Return:
      case Key::Space:
        if (ctrl) return;
        FillAtCentre();
        break;
      case Key::Home:
        if (camera) camera->StartLerpToCenter();
        break;
      case Key::Z:
        if (!ctrl || !manager->IsFreestyle()) return;
        if (shift) manager->Redo();
        else manager->Undo();
        break;
      case Key::Y:
        if (!ctrl || !manager->IsFreestyle()) return;
        manager->Redo();
        break;
      default: handled = false;
    }
  }
  if (handled) ShowCentreMark(true);
}

// Each digit acts at once and may extend the number typed just before. In a palette of 12, "1"
// picks number 1, and "2" soon after makes it 12; a following "3" would make 123, so typing starts
// again at 3.
void ColoringKeys::PickNumber(int digit) {
  ColoringScreen* s = screen.Get();
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (!s || !manager) return;
  float now = engine::Time::TimeSinceStart();
  if (now - typedAt > kDigitSeconds) typed.clear();
  typedAt = now;
  typed += char('0' + digit);
  if (manager->IsFreestyle()) {
    std::vector<FreeColor*> swatches = Swatches(*s);
    // The buffer carries over either a number within the list or a single digit, so one more digit
    // keeps it short enough for stoi.
    int n = std::stoi(typed);
    if (n < 1 || n > static_cast<int>(swatches.size())) typed = std::string(1, char('0' + digit)), n = digit;
    if (n >= 1 && n <= static_cast<int>(swatches.size())) swatches[static_cast<size_t>(n - 1)]->OnClick();
    return;
  }
  int count = static_cast<int>(manager->colorsList.size());
  int n = std::stoi(typed);
  // A number past the palette starts again from this digit ("2" after "9" in a palette of 12).
  if (n < 1 || n > count) {
    typed = std::string(1, char('0' + digit));
    n = digit;
  }
  // A lone 0, or a digit beyond a short palette, still fails here and chooses nothing. Typed
  // numbers count from one, the palette index from zero.
  if (n >= 1 && n <= count) s->ChooseColor(n - 1);
}

void ColoringKeys::StepPalette(int direction) {
  ColoringScreen* s = screen.Get();
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (!s || !manager) return;
  if (manager->IsFreestyle()) {
    std::vector<FreeColor*> swatches = Swatches(*s);
    if (swatches.empty()) return;
    int n = static_cast<int>(swatches.size()), at = -1;
    for (int i = 0; i < n; ++i)
      if (manager->currentFreeColor.Get() == swatches[static_cast<size_t>(i)]) at = i;
    // C++ keeps the sign of the dividend in %, hence the added n: with 5 swatches, stepping back
    // from 0 gives (-1 + 5) % 5 = 4. With no current swatch, the step lands on the first or the
    // last.
    int next = at < 0 ? (direction > 0 ? 0 : n - 1) : ((at + direction) % n + n) % n;
    swatches[static_cast<size_t>(next)]->OnClick();
    return;
  }
  const auto& buttons = s->PaletteButtons();
  int n = static_cast<int>(buttons.size());
  if (n == 0) return;
  int at = manager->currentColor;
  // The next unfinished colour number that way, wrapping round.
  for (int step = 1; step <= n; ++step) {
    // With 5 buttons and colour 3 selected, going forward tries 4, 0, 1, 2 and finally 3 itself.
    // With nothing selected it starts at the near end for the direction: 0 going forward, 4 going
    // back.
    int i = at < 0 ? (direction > 0 ? step - 1 : n - step) : ((at + direction * step) % n + n) % n;
    PaletteButton* b = buttons[static_cast<size_t>(i)].Get();
    // Finished colours are passed over; when all are finished the loop ends and the selection
    // stays.
    if (b && !b->IsDone()) {
      s->ChooseColor(i);
      return;
    }
  }
}

void ColoringKeys::FillAtCentre() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (!manager) return;
  // The same point as the centre mark, so the fill lands where the cross shows it.
  engine::Vector2 centre{engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f};
  manager->TryFillAt(centre);
}

bool ColoringKeys::CentreMarkShown() const {
  engine::GameObject* mark = centreMark.Get();
  return mark && mark->ActiveSelf();
}

// The cross is built the first time it is shown and only switched on or off afterwards; hiding it
// before then creates nothing.
void ColoringKeys::ShowCentreMark(bool shown) {
  engine::GameObject* mark = centreMark.Get();
  if (!mark && shown) {
    // A cross of white arms on dark ones, at the screen's centre: the camera's centre.
    mark = UIFactory::Element("CentreMark", Object());
    mark->SetAsFirstSibling();
    engine::ui::RectTransform::Of(mark)->Place({0.5f, 0.5f}, {64, 64});
    auto bar = [&](const char* name, engine::Vector2 size, engine::Vector2 at, engine::Color color) {
      engine::ui::Image* image = UIFactory::Image(name, mark, color);
      // The mark lies over the picture and must not take the pointer from it.
      image->raycastTarget = false;
      image->GetRectTransform()->Place({0.5f, 0.5f}, size, at);
    };
    // Four arms round an open middle, so a small shape under the mark stays visible.
    engine::Color dark{0.08f, 0.08f, 0.1f, 0.9f}, light{1, 1, 1, 1};
    // Each dark arm is 26 long and centred 21 out, so it runs from 8 to 34 and leaves a gap 16
    // wide in the middle.
    const engine::Vector2 arms[] = {{-21, 0}, {21, 0}, {0, -21}, {0, 21}};
    for (engine::Vector2 a : arms) {
      bool across = a.y == 0;
      // The dark bar is made first so that the light one lies on top. It is 4 longer and 8
      // thicker, which leaves a rim of 2 at the ends and 4 along the sides.
      bar("Outline", across ? engine::Vector2{26, 12} : engine::Vector2{12, 26}, a, dark);
      bar("Bar", across ? engine::Vector2{22, 4} : engine::Vector2{4, 22}, a, light);
    }
    centreMark = mark->GetRef();
  }
  if (mark && mark->ActiveSelf() != shown) mark->SetActive(shown);
}
