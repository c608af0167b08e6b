/*
 * Lets a headless script look at the browse interface and move it: one command writes the visible
 * elements as JSON, another drags a list view. DumpScreen walks the scene's objects and hands the
 * active ones to AddElement, which chooses a kind, drops what VisibleRect finds hidden and appends
 * the rest. Geometry is worked out in screen pixels with a bottom-left origin and is turned to the
 * scripts' top-left origin only at the edges, in RectJson and Scroll. No state is kept here
 * between calls, so a dump describes the scene at the moment it is taken.
 */
#include "app/automation/ScreenCommands.h"
#include "app/automation/KeyCommands.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/automation/ImportCommands.h"
#include "app/gallery/views/RecentThumbnail.h"
#include "app/ui-kit/AScreen.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/automation/script_commands.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::ui::RectTransform;

// Length of the scroll drag in frames at 60 a second: 12 / 60 = 0.2 seconds.
constexpr int kScrollFrames = 12;

// Climbs from the object to the top of its hierarchy and overwrites the result at each enabled
// canvas, so with nested canvases the outermost one wins. Null when there is none, which makes
// ScreenRectOf return nothing.
engine::ui::Canvas* RootCanvas(const GameObject* object) {
  engine::ui::Canvas* root = nullptr;
  for (const GameObject* o = object; o; o = o->Parent())
    if (auto* canvas = o->GetComponent<engine::ui::Canvas>(); canvas && canvas->IsActiveAndEnabled()) root = canvas;
  return root;
}

// The element's rectangle in screen pixels with the origin at the bottom left.
std::optional<Rect> ScreenRectOf(const GameObject* object) {
  auto* rect = object->GetComponent<RectTransform>();
  engine::ui::Canvas* canvas = RootCanvas(object);
  if (!rect || !canvas) return std::nullopt;
  // Applied right to left: from the element's own space to world space, then from world space to
  // screen pixels.
  engine::Matrix4x4 toScreen = canvas->ToScreen() * object->LocalToWorld();
  Rect local = rect->GetRect();
  engine::Vector3 a = toScreen.MultiplyPoint({local.XMin(), local.YMin(), 0});
  engine::Vector3 b = toScreen.MultiplyPoint({local.XMax(), local.YMax(), 0});
  // A negative scale can swap the two corners, so the smaller and larger coordinate of each axis
  // are picked again.
  return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
  float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  return Rect::MinMax({x0, y0}, {std::max(x0, x1), std::max(y0, y1)});
}

// The part of the element that can be seen: inside the screen and every clipping ancestor.
std::optional<Rect> VisibleRect(const GameObject* object) {
  std::optional<Rect> own = ScreenRectOf(object);
  if (!own) return std::nullopt;
  Rect visible = Intersect(*own, Rect(0, 0, static_cast<float>(engine::Screen::Width()),
                                      static_cast<float>(engine::Screen::Height())));
  // Starts at the parent, so a mask on the element itself does not clip it.
  for (const GameObject* o = object->Parent(); o; o = o->Parent())
    if (o->GetComponent<engine::ui::RectMask>())
      if (std::optional<Rect> clip = ScreenRectOf(o)) visible = Intersect(visible, *clip);
  // Half a pixel or less counts as hidden. The clipped area serves just this test; the caller gets
  // the element's whole rectangle, so a row cut by the list's edge keeps its full height in the
  // dump.
  if (visible.width <= 0.5f || visible.height <= 0.5f) return std::nullopt;
  return *own;
}

// Puts each parent's name in front, so "Label" grows to "Row/Label" and then "List/Row/Label".
// Siblings with the same name get the same path.
std::string PathOf(const GameObject* object) {
  std::string path = object->Name();
  for (const GameObject* o = object->Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
  return path;
}

// The nearest screen at or above the object, or an empty string outside any screen. This is the
// object's name, while DumpScreen's list of screens holds ScreenName().
std::string ScreenOf(const GameObject* object) {
  for (const GameObject* o = object; o; o = o->Parent())
    if (o->GetComponent<AScreen>()) return o->Name();
  return {};
}

nlohmann::json RectJson(const Rect& r) {
  // Top-left origin, as script coordinates are.
  float top = static_cast<float>(engine::Screen::Height()) - r.YMax();
  // On a screen 1080 high, a rectangle at y 100 that is 50 high ends at 150, so its top is written
  // as 930.
  return {{"x", std::lround(r.x)}, {"y", std::lround(top)}, {"w", std::lround(r.width)}, {"h", std::lround(r.height)}};
}

// What the text drew after shaping: glyphs (a joined or conjunct cluster is fewer glyphs
// than letters) and the direction of its first paragraph.
nlohmann::json ShapedJson(const engine::ui::Text& text) {
  const engine::ui::TextLayout layout = text.ShapedLayout();
  return {{"glyphs", layout.glyphCount},
          {"direction", layout.direction == engine::ui::TextDirection::RightToLeft ? "rtl" : "ltr"},
          {"mixed", layout.mixedDirections}};
}

void AddElement(nlohmann::json& out, const GameObject& o) {
  const char* kind = nullptr;
  auto* cell = o.GetComponent<RecentThumbnail>();
  auto* toggle = o.GetComponent<engine::ui::Toggle>();
  auto* button = o.GetComponent<engine::ui::Button>();
  auto* text = o.GetComponent<engine::ui::Text>();
  // The order decides when an object carries several of these components: a cell that is also a
  // button is written as a cell. An object with none of the four is left out.
  if (cell) kind = "cell";
  else if (toggle) kind = "toggle";
  else if (button) kind = "button";
  else if (text) kind = "text";
  if (!kind) return;
  std::optional<Rect> rect = VisibleRect(&o);
  if (!rect) return;
  nlohmann::json e = {{"type", kind}, {"name", o.Name()}, {"path", PathOf(&o)}, {"screen", ScreenOf(&o)},
                      {"rect", RectJson(*rect)}, {"focused", KeyCommands::IsFocused(o)}};
  // A button or toggle reads as its first label (a category row as its name).
  if (!text && !cell) text = o.GetComponentInChildren<engine::ui::Text>();
  // A button without a label gets neither "text" nor "shaped", so readers of the dump must expect
  // both keys to be absent.
  if (text) e["text"] = text->GetText();
  if (text) e["shaped"] = ShapedJson(*text);
  if (toggle) e["isOn"] = toggle->IsOn();
  if (cell) {
    // A cell may have no wallpaper assigned; the key is still written, with an empty name.
    e["filename"] = cell->currentWallpaper ? cell->currentWallpaper->filename() : std::string();
    e["loading"] = cell->IsLoading();
    e["badges"] = {{"checkmark", cell->ShowsCheckmark()}, {"new", cell->ShowsNewIcon()}, {"daily", cell->ShowsDailyText()}};
    if (cell->ShowsDailyText()) e["dailyText"] = cell->DailyLabel();
  }
  out.push_back(std::move(e));
}

// Passes over inactive objects and those waiting to be destroyed, so a list on its way out is not
// picked. When several match, the last one visited wins.
GameObject* FindScrollable(const std::string& name) {
  GameObject* found = nullptr;
  engine::Engine::Instance().Scenes().ForEachObject([&](GameObject& o) {
    if (o.Name() == name && o.ActiveInHierarchy() && !o.IsDestroyPending() && o.GetComponent<engine::ui::ScrollRect>())
      found = &o;
  });
  return found;
}

engine::Task WriteDump(engine::ScriptCall call) {
  if (!call.ArgCount(1, 1)) co_return;
  std::string text = ScreenCommands::DumpScreen().dump(2);
  if (engine::FileError error = engine::AtomicFile::Write(call.args[0], text); error != engine::FileError::None) {
    call.Fail("could not write " + call.args[0] + " (" + engine::FileErrorName(error) + ")");
    co_return;
  }
  co_await engine::NextFrame();
}

// The call is taken by value so that it lives in the coroutine's frame: its arguments are still
// needed for the log line after the drag has been awaited.
engine::Task Scroll(engine::ScriptCall call) {
  double dy = 0;
  // The count is tested first, so that Number has a second argument to read.
  if (!call.ArgCount(2, 2) || !call.Number(1, dy)) co_return;
  GameObject* list = FindScrollable(call.args[0]);
  std::optional<Rect> rect = list ? VisibleRect(list) : std::nullopt;
  if (!rect) {
    call.Fail("no list view named '" + call.args[0] + "' is on screen");
    co_return;
  }
  // Looked up when the command runs, not in Register, so the order in which commands are
  // registered does not matter.
  const engine::ScriptCommands::Handler* drag = engine::ScriptCommands::Find("drag");
  if (!drag) {
    call.Fail("the drag command is not registered");
    co_return;
  }
  // Script coordinates have the origin at the top left; a positive DY moves the finger up.
  double x = rect->x + rect->width / 2;
  double y = engine::Screen::Height() - (rect->y + rect->height / 2);
  double seconds = kScrollFrames / 60.0;
  engine::ScriptCall move = call;
  // The finger starts in the middle of the list and keeps its x. On a screen 1000 high, a list at
  // y 200 that is 400 high has its middle 600 from the top; a DY of 150 ends the drag at 450.
  move.args = {std::to_string(x), std::to_string(y), std::to_string(x), std::to_string(y - dy), std::to_string(seconds)};
  co_await (*drag)(move);
  engine::Log::Info("[UI] Scrolled " + call.args[0] + " by " + call.args[1]);
}

}  // namespace

nlohmann::json ScreenCommands::DumpScreen() {
  nlohmann::json dump = {{"width", engine::Screen::Width()}, {"height", engine::Screen::Height()}};
  nlohmann::json screens = nlohmann::json::array();
  for (UIScreenManager* manager : engine::Engine::Instance().Scenes().FindObjectsOfType<UIScreenManager>())
    for (AScreen* screen : manager->GetActiveScreenList())
      if (screen && screen->Object()->ActiveInHierarchy()) screens.push_back(screen->ScreenName());
  // Null, not a missing key, when no screen is up; otherwise the first active screen in the order
  // the managers list them.
  dump["screen"] = screens.empty() ? nlohmann::json(nullptr) : screens.front();
  dump["screens"] = screens;
  nlohmann::json elements = nlohmann::json::array();
  // A label inside a button is visited on its own too, so the same words can appear as the
  // button's text and again as a text element.
  engine::Engine::Instance().Scenes().ForEachObject([&](GameObject& o) {
    if (o.ActiveInHierarchy() && !o.IsDestroyPending()) AddElement(elements, o);
  });
  dump["elements"] = std::move(elements);
  dump["focus"] = KeyCommands::FocusJson();
  ImportCommands::AddToDump(dump);
  return dump;
}

void ScreenCommands::Register() {
  engine::ScriptCommands::Register("dump-screen", "dump-screen FILE", WriteDump);
  engine::ScriptCommands::Register("scroll", "scroll NAME DY", Scroll);
}
