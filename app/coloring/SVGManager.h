#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/persistence/PlayerArtworkData.h"
#include "app/coloring/ShapeColorObject.h"
#include "app/coloring/SVGNumber.h"
#include "app/common/singleton/Singleton.h"
#include "engine/core/event.h"
#include "engine/core/task.h"
#include "engine/core/weak_ref.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/physics/ray.h"
#include "engine/vector/scene.h"
#include "engine/vector/tessellation_options.h"

namespace engine {
class GameObject;
class Material;
class SpriteRenderer;
}  // namespace engine
class ColoringCamera;
class ColoringScreen;
class FreeColor;
class PaletteButton;
class SVGShape;
class WaterMark;

// The heart of the coloring scene. When the coloring part is switched on it opens the
// gallery's current artwork: reads its SVG text (from the data folder, or downloads and
// stores it), parses it, sizes the camera, loads the progress record of the mode and
// walks the colour layer once, building one shape object per shape, the palette
// (colour numbers in the order colours are first met), the shape table and the number
// markers. In the numbered modes the layer's direct children are arranged at random and
// each solid colour varied slightly, both once per artwork and stored with its
// progress, so a reopened artwork looks the same. Switching the part off resets it all.
class SVGManager : public Singleton<SVGManager> {
 public:
  static constexpr float pixelsPerUnit = 100.0f;

  // Scene set-up.
  std::shared_ptr<engine::Material> svgMat;             // solid and freestyle shapes
  std::shared_ptr<engine::Material> svgGradientMat;     // gradient shapes
  std::shared_ptr<engine::Material> svgShadeCheckered;  // highlighted shapes
  engine::Ref<ColoringCamera> cam;
  engine::Ref<engine::SpriteRenderer> specialImageSprite;  // inactive until a special artwork
  engine::Color freestyleColor{0, 0, 0, 0};
  engine::Ref<engine::GameObject> particles;  // completion effect, inactive

  bool isSpecial = false;
  std::vector<engine::Color> colorsList;       // the palette; index = colour number
  std::vector<ShapeColorObject> scObjects;     // numbered modes; index = shape number
  std::vector<engine::Ref<SVGShape>> shapes;   // index = shape number
  std::vector<SVGNumber> numbers;              // number label records
  engine::Rect viewBox;
  int currentColor = -1;
  engine::Color gray{0.5822f, 0.5822f, 0.5822f, 1};
  std::string svgFileName = "baggage";
  PlayerArtworkData playerArtdata;  // progress of the open artwork in the current mode
  PlayerArtworkData playerCashArt;  // freestyle undo history
  std::optional<engine::vector::SceneInfo> svgscene;
  engine::Ref<ColoringScreen> coloring;
  engine::Ref<FreeColor> currentFreeColor;  // the selected freestyle swatch
  engine::Ref<engine::GameObject> shapesContainer;
  int shapeNameCount = 0;
  int currentCash = 0;
  int allColoredShapes = 0;
  bool shuffledChildren = false;
  bool previousColorVariantsAvailable = false;
  std::vector<int> randomizedOrderList;
  std::vector<engine::Color> randomizedColorList;

  engine::Event<> OnShapesLoaded;
  engine::Event<const std::string&> OnTapContextUsed;

  // Loading.
  void StartSVGLoad();
  void LoadDataFromUrl();
  engine::Task CreateScene(std::string svgData);
  // False (with a log line) when the progress file of the mode cannot be read.
  bool LoadColorsFromSave();
  void CreateShapes(engine::vector::SceneNode& node);
  engine::Color GetColorVariant(const engine::vector::Shape& baseShape);
  engine::Color ReapplyColorVariant(int i);
  void UpdateColoringScreen();
  void StoreRandomizedPaletteData();
  void CreateLinesLayer(int lineartIndex);
  // How finely the line art is cut: tied to the camera's closest zoom on this screen.
  engine::vector::TessellationOptions LineArtOptions() const;
  void CreateSpecialImageLayer(const std::string& filepath);

  // Filling.
  // The shapes' container sits at (-kContainerOffset, kContainerOffset) with y flipped:
  // SVG point (x, y) is world point (x / 100 - offset, offset - y / 100), whatever the
  // view box (a 512 x 512 one is centred on the origin).
  static constexpr float kContainerOffset = 2.56f;
  // The special artwork's picture is kept at most this many pixels wide and high.
  static constexpr int kSpecialPictureMaxSide = 1024;
  static constexpr size_t kHistoryLength = 20;  // freestyle paintings kept for undo
  // The shown percentage: colored / total in 32-bit floats, times 100, truncated.
  static int ProgressPercentage(int colored, int total);
  // Selects a colour and highlights its unfilled shapes.
  void UpdateCurrentColor(int colorID);
  // The press test's work after its pointer guards: the palette line, the ray, the
  // sphere of 0.025 x the camera size; fills at most one shape. True when one filled.
  bool TryFillAt(engine::Vector2 screen);
  // Whether a screen point (pixels from the bottom) lies on the palette.
  static bool IsOnPalette(engine::Vector2 screen);
  void FillShapeCompleted(int shapeIndex, int colorId);
  void AddColoredShapeID(int shapeID);
  bool CheckShapeComplete(int shapeIndex) const;
  void CheckColorComplete(int colorID);
  void CheckArtworkComplete();
  void CheckAllColorsComplete();
  // Removes the label of shape i (the labels are NumbersManager's).
  void DestroyNumber(int i);
  void UseHint();
  // Fills every unfilled shape, one per frame, in shape-number order.
  engine::Task AuroColoring();
  void ShareImage();
  void SaveToGallery();
  // Leaving: freestyle colours saved, the player record saved, tasks stopped.
  void OnBack();
  void ShowTapContext(const std::string& text);

  // Freestyle.
  void ActivateFreeColor(FreeColor* _FreeColor);
  void Undo();
  void Redo();
  // Writes the colours painted in this visit into the freestyle progress record.
  void SaveFreestyleColors();
  // The first shape object whose shape number is id, or null.
  SVGShape* ShapeById(int id) const;
  bool IsFreestyle() const;

  // Where the build is: waiting for the text, building, or ready (OnShapesLoaded raised).
  enum class LoadPhase { Idle, WaitingForText, Building, Ready, Failed };
  LoadPhase Phase() const { return phase; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void BuildNumberedShape(engine::vector::Shape& shape, const engine::Matrix2D& transform, bool filled,
                          bool gradient);
  void BuildFreestyleShape(engine::vector::Shape& shape, const engine::Matrix2D& transform, bool filled);
  void ArrangeChildren(engine::vector::SceneNode& node);
  void Abandon();
  ColoringScreen* Coloring();
  struct ColorCount {
    int maxShapes = 0, currentFilled = 0;
    bool finished = true;
  };
  ColorCount CountColor(int colorID) const;
  PaletteButton* PaletteButtonFor(int colorID);
  void AddToHistory(int shapeID);
  std::optional<engine::vector::SceneInfo> ParseStoredArtwork();
  static WaterMark* FindWaterMark();

  engine::Subscription paletteListener, boundsListener, numbersListener, tapContextListener;
  int solidShapesBuilt = 0;   // counts solid shapes for their stored variants
  uint64_t loadGeneration = 0;  // a download answer for an earlier opening is dropped
  bool abandoned = false;
  LoadPhase phase = LoadPhase::Idle;
  std::vector<engine::RaycastHit> pressHits;  // reused by the press test
};
