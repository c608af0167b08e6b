#pragma once

#include <map>

#include "engine/ui/tween.h"

#include <string>
#include <vector>

#include "app/coloring/SVGNumber.h"
#include "app/coloring/NumberReference.h"
#include "app/common/singleton/Singleton.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

namespace engine {
class GameObject;
namespace ui {
class Canvas;
}
}  // namespace engine
class ColoringCamera;

// The number labels of the coloring scene. Each number marker measured while the
// artwork was built becomes one text label on this object's world-space canvas (one
// canvas unit = one SVG user unit), centred in the marker's box and scaled to fit it.
// A label shows only while its box is wider than 1.2 % of the visible width, goes when
// its shape is filled, and the whole set is lifted towards the camera while the view
// moves. The object is expected at the world origin. It follows the coloring session
// (the shapes built, a shape filled) and the camera (zoom, moves, stops), and lends the
// camera its labels for the hint.
class NumbersManager : public Singleton<NumbersManager> {
 public:
  static constexpr const char* kLabelTemplatePath = "Prefabs/Coloring/NumberText";
  // Labels are laid out in a box this many canvas units wide and scaled down to their
  // own box, so that whole font sizes fit small boxes as closely as large ones.
  static constexpr float kLayoutWidth = 100.0f;
  static constexpr float kVisibleShare = 0.012f;
  static constexpr float kLiftedZ = -10.0f;

  engine::Ref<engine::GameObject> container;                  // parent of all labels
  std::string numberTextReference = kLabelTemplatePath;       // template of one label
  engine::Ref<ColoringCamera> mainCamera;                     // drives visibility
  std::vector<engine::Ref<NumberReference>> numbersGO;        // index = index in numbers
  engine::Ref<engine::ui::Canvas> canvas;
  std::vector<SVGNumber> numbers;                             // copied from SVGManager

  // Places the labels of a loaded artwork (SVGManager::OnShapesLoaded).
  void Initialize();
  // Sizes the canvas to the view box, then Populate().
  void AdjustCanvas();
  // Creates one hidden label per marker (none when the markers look broken).
  void Populate();
  // Shows the labels whose box is wider than 1.2 % of the visible width.
  void UpdateNumbersAppearance(float width);
  // Removes the labels of filled shapes.
  void CheckNumbersInUse();
  // The live label object of shape id, or null.
  engine::GameObject* GetNumberBuId(int id) const;
  // A wrong press's flash of the shape's number (a swell and back), once at a time.
  void FlashNumber(int shapeId);
  int flashes = 0;  // flashes started (for tests)
  // Removes the (first live) label of shape i.
  void DestroyNumber(int i);
  void UpLayer();
  void DownLayer();

  // Registers the label template (idempotent); Awake does it when it is missing.
  static void RegisterLabelTemplate();
  // The label's box in SVG user units (its rectangle's size).
  static engine::Vector2 LabelBoxSize(const engine::GameObject& label);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  ColoringCamera* Camera() const;
  void CreateLabel(size_t index);

  engine::Subscription movedListener, stopListener, sizeListener, loadedListener, filledListener, wrongListener;
  std::map<int, engine::ui::Tween::Handle> flashing;
  engine::Ref<ColoringCamera> lentTo;  // the camera that finds its hint labels here
};
