/*
 * Keeps one text label per number marker in step with the coloring session and the camera.
 * OnEnable subscribes to both. When the shapes have loaded, AdjustCanvas sets the canvas transform
 * first, because Populate then places every label through it. The lists numbers and numbersGO run
 * in parallel, so a removed label leaves its slot behind and the indices still match. Labels are
 * created hidden, and UpdateNumbersAppearance decides by zoom which ones show. OnDisable drops the
 * labels and both lists, and enabling again makes only an empty container until Populate runs.
 */
#include "app/coloring/NumbersManager.h"

#include <algorithm>
#include <cmath>

#include "app/coloring/SVGManager.h"
#include "app/coloring/PictureFrame.h"
#include "app/coloring/ColoringCamera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

// Compared with a squared distance, so two markers count as one place when they lie less than
// about 0.00001 units apart.
constexpr float kSamePlaceTolerance = 9.9999994e-11f;
const engine::Color kLabelInk{0.29f, 0.29f, 0.31f, 1.0f};

bool SamePlace(engine::Vector2 a, engine::Vector2 b) {
  float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < kSamePlaceTolerance;
}

// World position -> screen pixels (bottom-left origin) for the canvas' draw and hit test.
engine::Matrix4x4 WorldToScreenOf(const engine::Camera& camera) {
  float w = static_cast<float>(camera.PixelWidth()), h = static_cast<float>(camera.PixelHeight());
  // Maps the projection's -1..1 range to pixels: on a 1080-wide view, x = -1 lands on 0, 0 on 540
  // and 1 on 1080.
  engine::Matrix4x4 viewport =
      engine::Matrix4x4::TRS({w * 0.5f, h * 0.5f, 0}, engine::Quaternion::Identity(), {w * 0.5f, h * 0.5f, 1});
  return viewport * camera.ViewProjection();
}

}  // namespace

void NumbersManager::RegisterLabelTemplate() {
  if (engine::Resources::HasTemplate(kLabelTemplatePath)) return;
  engine::Resources::RegisterTemplate(kLabelTemplatePath, [](engine::GameObject& root) {
    // Both sizes placed in this template are only starting values; CreateLabel places the root and
    // the text again for each marker.
    engine::ui::RectTransform::Of(&root)->Place({0.5f, 0.5f}, {SVGNumber::minSize, SVGNumber::minSize});
    root.AddComponent<NumberReference>();
    // CreateLabel finds this child by the name "text"; under another name the labels would stay
    // without their number.
    engine::GameObject* textObject = engine::GameObject::Create("text", &root);
    engine::ui::RectTransform::Of(textObject)->Place({0.5f, 0.5f}, {kLayoutWidth, kLayoutWidth});
    auto* text = textObject->AddComponent<engine::ui::Text>();
    text->color = kLabelInk;
    text->raycastTarget = false;  // labels never stand between a finger and its shape
    text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    text->SetWrap(false);
    text->SetBestFit(true, 1, kLayoutWidth);
  });
}

engine::Vector2 NumbersManager::LabelBoxSize(const engine::GameObject& label) { return NumberReference::BoxSize(label); }

ColoringCamera* NumbersManager::Camera() const {
  // An assigned mainCamera wins over the session's camera; the result is null when neither exists,
  // and callers check for that.
  if (ColoringCamera* camera = mainCamera.Get()) return camera;
  SVGManager* manager = SVGManager::InstanceOrNull();
  return manager ? manager->cam.Get() : nullptr;
}

void NumbersManager::Awake() {
  Instance();  // registers this one as the scene's manager
  RegisterLabelTemplate();
  auto* own = GetComponent<engine::ui::Canvas>();
  if (!own) own = Object()->AddComponent<engine::ui::Canvas>();
  own->renderMode = engine::ui::RenderMode::WorldSpace;
  own->sortingOrder = -10;  // under the coloring screen's interface
  engine::Ref<NumbersManager> self = GetRef<NumbersManager>();
  // The camera is looked up on each call, so a change of mainCamera takes effect without setting
  // this again. The engine's main camera steps in only when there is no coloring camera; a
  // coloring camera whose own camera is gone gives the identity matrix.
  own->worldToScreen = [self] {
    NumbersManager* manager = self.Get();
    ColoringCamera* controller = manager ? manager->Camera() : nullptr;
    engine::Camera* camera = controller ? controller->cam.Get() : engine::Camera::Main();
    return camera ? WorldToScreenOf(*camera) : engine::Matrix4x4::Identity();
  };
  canvas = own->GetRef<engine::ui::Canvas>();
}

void NumbersManager::OnEnable() {
  if (ColoringCamera* camera = Camera()) {
    movedListener = camera->OnCameraMoved.Add([this] { UpLayer(); });
    stopListener = camera->OnStop.Add([this] { DownLayer(); });
    engine::Ref<NumbersManager> self = GetRef<NumbersManager>();
    camera->labelOf = [self](int shapeId) -> engine::GameObject* {
      NumbersManager* labels = self.Get();
      return labels ? labels->GetNumberBuId(shapeId) : nullptr;
    };
    lentTo = camera->GetRef<ColoringCamera>();
  }
  loadedListener = SVGManager::OnShapesLoaded.Add([this] { Initialize(); });
  filledListener = SVGManager::OnShapeFilled.Add([this](int shapeId) { DestroyNumber(shapeId); });
  wrongListener = SVGManager::OnWrongShapePressed.Add([this](int shapeId) { FlashNumber(shapeId); });
  if (!container) {
    engine::GameObject* made = engine::GameObject::Create("numbers", Object());
    made->SetLocalScale({1, 1, 1});
    engine::ui::RectTransform::Of(made)->Stretch();
    container = made->GetRef();
  }
}

void NumbersManager::Update() {
  // Letting go lowers the labels even when the camera reports no stop.
  if (engine::Input::GetMouseButtonUp(0)) DownLayer();
}

void NumbersManager::OnDisable() {
  numbersGO.clear();
  numbers.clear();
  if (engine::GameObject* labels = container.Get()) engine::GameObject::Destroy(labels);
  // Emptied at once so that the next OnEnable sees no container and makes a new one instead of
  // keeping the one being destroyed.
  container.Reset();
  movedListener.Reset();
  stopListener.Reset();
  sizeListener.Reset();
  loadedListener.Reset();
  filledListener.Reset();
  wrongListener.Reset();
  // Takes the lookup back from the camera it was given to, which Camera() need no longer return if
  // mainCamera has changed since.
  if (ColoringCamera* camera = lentTo.Get()) camera->labelOf = nullptr;
  lentTo.Reset();
}

void NumbersManager::Initialize() { AdjustCanvas(); }

namespace {
constexpr float kFlashSeconds = 0.15f;  // the interface's fast motion (DesignTokens::kMotionFast)
}  // namespace

void NumbersManager::FlashNumber(int shapeId) {
  // A wrong press: the shape's number swells and settles, pointing at the number to pick.
  engine::GameObject* label = GetNumberBuId(shapeId);
  if (!label) return;
  // A press during a running flash is ignored. Otherwise the scale read below would be a
  // half-swollen one, taken for the resting scale, and the label would end up larger after each
  // quick press.
  if (auto it = flashing.find(shapeId); it != flashing.end() && engine::ui::Tween::IsActive(it->second)) return;
  engine::Vector3 rest = label->LocalScale();
  ++flashes;
  engine::Ref<NumbersManager> self = GetRef<NumbersManager>();
  flashing[shapeId] = engine::ui::Tween::ScaleTo(
      label, rest * 1.35f, kFlashSeconds * 0.5f, engine::ui::Ease::OutQuad,
      [self, ref = label->GetRef(), rest, shapeId] {
        engine::GameObject* o = ref.Get();
        NumbersManager* labels = self.Get();
        if (!o || !labels) return;
        // The settling tween replaces the swelling one under the same key, so the check above
        // covers both halves: 0.075 s up and 0.15 s back.
        labels->flashing[shapeId] = engine::ui::Tween::ScaleTo(o, rest, kFlashSeconds, engine::ui::Ease::OutBack);
      });
}

void NumbersManager::AdjustCanvas() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  engine::Rect box = manager ? manager->Session().viewBox : engine::Rect();
  auto* rect = engine::ui::RectTransform::Of(Object());
  rect->SetSizeDelta({box.width, box.height});
  rect->ApplyRootSize();
  // Both branches come to 0.01, the picture's 100 SVG units per world unit: a view box 512 wide
  // covers 5.12 world units. The test only avoids dividing by zero.
  float scale = box.width > 0 ? box.width / 100.0f / box.width : 0.01f;
  Object()->SetLocalScale({scale, scale, scale});
  // The canvas lies over the picture, wherever the view box puts it.
  engine::Vector2 centre = PictureFrame::Centre(box);
  engine::Vector3 at = Object()->Position();
  Object()->SetPosition({centre.x, centre.y, at.z});
  // The container must have its new layout before Populate, since CreateLabel converts marker
  // positions through its transform.
  if (engine::GameObject* labels = container.Get()) engine::ui::RectTransform::Of(labels)->ForceLayout();
  Populate();
}

void NumbersManager::Populate() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  numbers = manager ? manager->Session().numbers : std::vector<SVGNumber>{};
  numbersGO.assign(numbers.size(), {});
  size_t length = numbers.size();
  // Markers that pile up on the one before them mean the artwork's markers are broken.
  size_t samePlace = 0;
  for (size_t j = 1; j + 1 < length; ++j)
    if (SamePlace(numbers[j].coords, numbers[j - 1].coords)) ++samePlace;
  // More than half the markers must coincide with their predecessor: of 10 markers, 5 such pairs
  // still pass and 6 stop here. The slots in numbersGO then stay empty, so lookups give null.
  if (static_cast<double>(samePlace) > static_cast<double>(length) * 0.5) {
    engine::Log::Error("to so pop up");
    return;
  }
  if (!container) OnEnable();  // a populate before the first enable still has a parent
  for (size_t i = 0; i < length; ++i) CreateLabel(i);
  if (engine::GameObject* labels = container.Get()) labels->SetName("numbers_(" + std::to_string(length) + ")");
  // The labels are still hidden here; a size change the camera reports after this point shows
  // those that are large enough.
  if (ColoringCamera* camera = Camera())
    sizeListener = camera->OnCameraOrthoSizeChange.Add([this](float width) { UpdateNumbersAppearance(width); });
  CheckNumbersInUse();
}

void NumbersManager::CreateLabel(size_t index) {
  const SVGNumber& number = numbers[index];
  // If this fails, the slot in numbersGO stays empty and the methods that walk the list skip it.
  engine::GameObject* label = engine::Resources::Instantiate(numberTextReference, container.Get(), false);
  if (!label) return;  // logged by Resources
  auto* reference = label->GetComponent<NumberReference>();
  if (!reference) reference = label->AddComponent<NumberReference>();
  reference->Id = number.shapeNameCount;
  numbersGO[index] = reference->GetRef<NumberReference>();
  label->SetName("n_" + std::to_string(number.shapeNameCount) + "_c" + std::to_string(number.baseColorID));
  label->SetActive(false);
  // The label's world position in the container (one canvas unit is one SVG unit).
  engine::GameObject* parent = label->Parent();
  engine::Vector3 world{number.coords.x, number.coords.y, 0};
  // Marker coordinates are world positions. With the container at the origin and the canvas scale
  // of 0.01, world x 1.28 becomes local x 128.
  engine::Vector3 at = parent ? parent->InverseTransformPoint(world) : world;
  engine::Vector2 local{at.x, at.y};
  auto* rect = engine::ui::RectTransform::Of(label);
  rect->Place({0.5f, 0.5f}, number.size, local);
  label->SetLocalPosition({local.x, local.y, 0});
  if (engine::GameObject* textObject = label->FindChild("text")) {
    // The text is laid out in a box kLayoutWidth wide with the label's proportions and
    // scaled down into the label's box; it rasterises at its size on screen.
    float width = std::max(number.size.x, 1e-3f);
    // A 20 x 10 label gives a scale of 0.2 and a text box of 100 x 50, which shrinks back to 20 x
    // 10. The lower bound on width keeps the height division below from dividing by zero.
    float layoutScale = width / kLayoutWidth;
    engine::ui::RectTransform::Of(textObject)->Place({0.5f, 0.5f}, {kLayoutWidth, number.size.y / layoutScale});
    textObject->SetLocalScale({layoutScale, layoutScale, 1});
    // Colour ids count from 0 and the numbers shown from 1.
    if (auto* text = textObject->GetComponent<engine::ui::Text>()) text->SetText(std::to_string(number.baseColorID + 1));
  }
}

void NumbersManager::UpdateNumbersAppearance(float width) {
  // Width is in world units, hence the division by 100 below: at a visible width of 5.12 the
  // threshold is 0.06144, so labels wider than 6.144 SVG units show.
  float threshold = width * kVisibleShare;
  for (const auto& ref : numbersGO) {
    NumberReference* reference = ref.Get();
    if (!reference || reference->Object()->IsDestroyPending()) continue;
    engine::GameObject* label = reference->Object();
    bool show = threshold < LabelBoxSize(*label).x / 100.0f;
    if (label->ActiveSelf() != show) label->SetActive(show);
  }
}

void NumbersManager::CheckNumbersInUse() {
  SVGManager* manager = SVGManager::InstanceOrNull();
  if (!manager) return;
  for (size_t i = 0; i < numbersGO.size(); ++i) {
    NumberReference* reference = numbersGO[i].Get();
    // The slot is not erased, as that would shift later labels away from their entries in numbers.
    if (reference && manager->Session().IsShapeDone(reference->Id)) engine::GameObject::Destroy(reference->Object());
  }
}

engine::GameObject* NumbersManager::GetNumberBuId(int id) const {
  // The first label made for shape id decides, whether or not it is still there.
  for (size_t i = 0; i < numbers.size() && i < numbersGO.size(); ++i) {
    if (numbers[i].shapeNameCount != id) continue;
    NumberReference* reference = numbersGO[i].Get();
    if (!reference || reference->Object()->IsDestroyPending()) return nullptr;
    return reference->Object();
  }
  return nullptr;
}

// Hidden first because destruction may still be pending for a while. A second call for the same
// shape finds the pending label, gets null and does nothing.
void NumbersManager::DestroyNumber(int i) {
  if (engine::GameObject* label = GetNumberBuId(i)) {
    label->SetActive(false);
    engine::GameObject::Destroy(label);
  }
}

void NumbersManager::UpLayer() {
  // The offset is local to the canvas, so at its scale of 0.01 the lift is 0.1 world units.
  if (engine::GameObject* labels = container.Get()) labels->SetLocalPosition({0, 0, kLiftedZ});
}

void NumbersManager::DownLayer() {
  if (engine::GameObject* labels = container.Get()) labels->SetLocalPosition({0, 0, 0});
}
