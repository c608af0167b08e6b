#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/coloring/ColoringSession.h"
#include "app/common/Translate.h"
#include "app/coloring/PictureFrame.h"
#include "app/coloring/ShapeColorObject.h"
#include "app/coloring/SVGNumber.h"
#include "app/common/singleton/Singleton.h"
#include "app/persistence/PlayerArtworkData.h"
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
class Camera;
class GameObject;
class Material;
class SpriteRenderer;
}  // namespace engine
class ColoringCamera;
class ColoringScreen;
class FreeColor;
class SVGShape;
struct ShapeMaterials;

// The heart of the coloring scene. When the coloring part is switched on it opens the
// gallery's current artwork: reads its SVG text (from the data folder, or downloads and
// stores it), parses it, loads the progress record of the mode and walks the colour
// layer once, building one shape object per shape, the palette (colour numbers in the
// order colours are first met), the shape table and the number markers. In the numbered
// modes the layer's direct children are arranged at random and each solid colour varied
// slightly, both once per artwork and stored with its progress, so a reopened artwork
// looks the same. Switching the part off resets it all.
//
// The manager owns the session (ColoringSession) and is the only one to change it. It
// knows nothing above it: the camera, the labels and the screen listen to its events
// (static, so a listener may subscribe before the manager wakes up) and read the session.
// Listeners run in the order they subscribed; where the order matters the manager
// raises separate events in the order it needs.
class SVGManager : public Singleton<SVGManager> {
 private:
  // Declared first: the read-only names below refer to them. Only the manager changes
  // them; the public names keep the ones readers and script commands use.
  ColoringSession session;
  PlayerArtworkData progressRecord;          // playerArtdata
  PlayerArtworkData paintHistory;            // playerCashArt
  int paintHistoryPosition = 0;              // currentCash
  bool special = false;                      // isSpecial
  bool storedVariantsUsable = false;         // previousColorVariantsAvailable
  std::vector<int> arrangement;              // randomizedOrderList
  std::vector<engine::Color> variants;       // randomizedColorList
  engine::Ref<engine::GameObject> shapesRoot;  // shapesContainer
  engine::Ref<FreeColor> chosenSwatch;         // currentFreeColor
  std::optional<engine::vector::SceneInfo> svgscene;  // the parsed artwork while shapes are built
  bool shuffledChildren = false;

 public:
  static constexpr float pixelsPerUnit = 100.0f;

  // The view the picture is seen through, filled in by whoever frames it (the camera
  // controller, on OnViewBoxRead): the camera the press test casts its ray from and the
  // closest zoom the line art is cut for.
  struct PictureView {
    bool framed = false;                // false: nobody framed it, the main camera is used
    engine::Ref<engine::Camera> camera;
    float closestZoom = 0;              // 0 keeps the line art's fixed high options
  };

  // ---- events (raised by the manager; listeners subscribe in OnEnable) ----
  // The view box is read, before the line art is cut: the camera takes its zoom range.
  static inline engine::Event<const engine::Rect&, PictureView&> OnViewBoxRead;
  // The shapes are built; raised just before OnShapesLoaded so that the camera has taken
  // its bounds and home position before anything is laid over the picture.
  static inline engine::Event<> OnBeforeShapesLoaded;
  // The shapes are built: the screen builds its palette, the labels are placed.
  static inline engine::Event<> OnShapesLoaded;
  // A colour's meter: filled of total shapes (opening and each fill).
  static inline engine::Event<int, int, int> OnColorProgress;
  // On opening, the first unfinished colour: a palette selects it through its button;
  // when nobody does, the manager selects it itself.
  static inline engine::Event<int> OnColorProposed;
  // A colour is finished; duringPlay false while an opening restores it.
  static inline engine::Event<int, bool> OnColorCompleted;
  // The shown percentage changed (numbered modes).
  static inline engine::Event<int> OnProgressChanged;
  // Every numbered shape is filled: the camera glides home, the screen shows its won
  // state (raised before the record is saved as completed).
  static inline engine::Event<> OnArtworkCompleted;
  // The artwork is open and its progress shown: the loading cover can go.
  static inline engine::Event<> OnOpened;
  // A shape is filled (before its bookkeeping): its label goes.
  static inline engine::Event<int> OnShapeFilled;
  // The hint button was pressed: the camera jumps to an unfilled shape of the colour.
  static inline engine::Event<> OnHintRequested;
  // The stored artwork, parsed, for the picture that leaves the game: shared, or with
  // toGallery saved to the photo gallery.
  static inline engine::Event<engine::vector::SceneInfo&, const std::string&, bool> OnPictureRequested;
  // The artwork could not be built and was dropped: the screen leaves for the main part.
  static inline engine::Event<> OnAbandoned;
  // The artwork cannot be opened (unreadable file, download given up): why, in one short
  // line. The screen says so and offers the way back; nothing more is tried.
  static inline engine::Event<const std::string&> OnOpenFailed;
  // Something about this opening the player should know, in one line (a damaged
  // progress file set aside): the screen shows it in its message box.
  static inline engine::Event<const std::string&> OnNotice;
  // A numbered shape pressed with another colour selected (the labels flash its number).
  static inline engine::Event<int> OnWrongShapePressed;
  // The notice of a hint asked for a colour that has no shape left to fill.
  static constexpr const char* kColourFinishedNotice = TrNoop("This colour is finished. Pick another one.");
  // A tap told the player something (raised by the background collider): the screen's
  // tap-context box shows it.
  static inline engine::Event<const std::string&> OnTapContextUsed;

  // ---- the session, read-only, and its tables under their own names ----
  const ColoringSession& Session() const { return session; }
  const std::vector<engine::Color>& colorsList = session.colorsList;      // the palette; index = colour number
  std::vector<ShapeColorObject>& scObjects = session.scObjects;           // writable: tests mark shapes filled
  const std::vector<engine::Ref<SVGShape>>& shapes = session.shapes;      // index = shape number
  const std::vector<SVGNumber>& numbers = session.numbers;                // number label records
  const engine::Rect& viewBox = session.viewBox;
  int& currentColor = session.currentColor;                               // writable: tests select directly
  const int& shapeNameCount = session.shapeNameCount;
  const int& allColoredShapes = session.allColoredShapes;

  // Scene set-up.
  std::shared_ptr<engine::Material> svgMat;             // solid and freestyle shapes
  std::shared_ptr<engine::Material> svgGradientMat;     // gradient shapes
  std::shared_ptr<engine::Material> svgShadeCheckered;  // highlighted shapes
  // The scene's camera controller, for readers of the scene (the labels, tests); the
  // manager itself only hears from it through OnViewBoxRead.
  engine::Ref<ColoringCamera> cam;
  engine::Ref<engine::SpriteRenderer> specialImageSprite;  // inactive until a special artwork
  engine::Color freestyleColor{0, 0, 0, 0};               // the paint colour
  engine::Ref<engine::GameObject> particles;  // completion effect, inactive

  const bool& isSpecial = special;  // an artwork with an embedded picture under its shapes
  engine::Color gray{0.5822f, 0.5822f, 0.5822f, 1};
  std::string svgFileName = "baggage";
  const PlayerArtworkData& playerArtdata = progressRecord;  // progress of the open artwork in the current mode
  const PlayerArtworkData& playerCashArt = paintHistory;    // freestyle undo history
  // The scene's coloring screen, for readers of the scene (script commands, tests); set
  // by the scene builder and by the screen itself. The manager never calls it.
  engine::Ref<ColoringScreen> coloring;
  const engine::Ref<FreeColor>& currentFreeColor = chosenSwatch;  // the selected freestyle swatch
  const engine::Ref<engine::GameObject>& shapesContainer = shapesRoot;
  const int& currentCash = paintHistoryPosition;  // the undo position in playerCashArt
  const bool& previousColorVariantsAvailable = storedVariantsUsable;
  const std::vector<int>& randomizedOrderList = arrangement;
  const std::vector<engine::Color>& randomizedColorList = variants;

  // Loading.
  void StartSVGLoad();
  void LoadDataFromUrl();
  engine::Task CreateScene(std::string svgData);
  // The progress record of the mode; a damaged file is set aside as NAME.bad (one
  // warning) and the artwork starts afresh.
  void LoadColorsFromSave();
  void CreateShapes(engine::vector::SceneNode& node);
  engine::Color GetColorVariant(const engine::vector::Shape& baseShape);
  engine::Color ReapplyColorVariant(int i);
  void StoreRandomizedPaletteData();
  void CreateLinesLayer(int lineartIndex);
  // How finely the line art is cut: tied to the camera's closest zoom on this screen.
  engine::vector::TessellationOptions LineArtOptions() const;
  void CreateSpecialImageLayer(const std::string& filepath);

  // Filling.
  // The shapes' container sits at (-kContainerOffset, kContainerOffset) with y flipped:
  // SVG point (x, y) is world point (x / 100 - offset, offset - y / 100), whatever the
  // view box (a 512 x 512 one is centred on the origin).
  static constexpr float kContainerOffset = PictureFrame::kContainerOffset;
  // The special artwork's picture is kept at most this many pixels wide and high.
  static constexpr int kSpecialPictureMaxSide = 1024;
  static constexpr size_t kHistoryLength = 20;  // freestyle paintings kept for undo
  // The shown percentage: colored / total in 32-bit floats, times 100, truncated.
  static int ProgressPercentage(int colored, int total) { return ColoringSession::ProgressPercentage(colored, total); }
  // Selects a colour and highlights its unfilled shapes.
  void UpdateCurrentColor(int colorID);
  // The press test's work after its pointer guards: the palette line, the ray, the
  // sphere of 0.025 x the camera size; fills at most one shape. True when one filled.
  bool TryFillAt(engine::Vector2 screen);
  // Whether a screen point (pixels from the bottom) lies on the palette.
  static bool IsOnPalette(engine::Vector2 screen);
  void FillShapeCompleted(int shapeIndex, int colorId);
  void AddColoredShapeID(int shapeID);
  bool CheckShapeComplete(int shapeIndex) const { return session.IsShapeDone(shapeIndex); }
  void CheckColorComplete(int colorID);
  void CheckArtworkComplete();
  void CheckAllColorsComplete();
  void UseHint();
  // Fills every unfilled shape, one per frame, in shape-number order.
  engine::Task AuroColoring();
  void ShareImage();
  void SaveToGallery();
  // Leaving: freestyle colours saved, the player record saved, tasks stopped.
  void OnBack();

  // Freestyle.
  // The swatch now selected (its colour is already freestyleColor).
  void ActivateFreeColor(const engine::Ref<FreeColor>& swatch);
  void Undo();
  void Redo();
  // Whether a freestyle undo or redo has a step to take.
  bool CanUndo() const { return !paintHistory.coloredShapes.empty() && paintHistoryPosition > 0; }
  bool CanRedo() const { return paintHistoryPosition < static_cast<int>(paintHistory.coloredShapes.size()); }
  // Writes the colours painted in this visit into the freestyle progress record.
  void SaveFreestyleColors();
  // The first shape object whose shape number is id, or null.
  SVGShape* ShapeById(int id) const;
  bool IsFreestyle() const;

  // Where the build is: waiting for the text, building, or ready (OnShapesLoaded raised).
  enum class LoadPhase { Idle, WaitingForText, Building, Ready, Failed };
  LoadPhase Phase() const { return phase; }
  // Why the opening failed (empty unless Phase() is Failed through OnOpenFailed).
  const std::string& FailureReason() const { return failureReason; }
  // Whether the completion reached in this opening is new (the record was not completed
  // before): a reopened finished artwork shows its won state without announcing it.
  bool CompletedNow() const { return completedNow; }
  // Downloads of the artwork's text tried before the opening gives up, and the wait
  // before the first retry (doubled for each further one).
  static constexpr int kDownloadAttempts = 4;
  static constexpr float kFirstRetrySeconds = 3.0f;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void BuildNumberedShape(engine::vector::Shape& shape, const engine::Matrix2D& transform, bool filled,
                          bool gradient);
  void BuildFreestyleShape(engine::vector::Shape& shape, const engine::Matrix2D& transform, bool filled);
  ShapeMaterials Materials() const;
  void ArrangeChildren(engine::vector::SceneNode& node);
  void Abandon();
  // Ends the opening: one log line (unless the cause logged it already), Phase() Failed,
  // OnOpenFailed with why.
  void FailToOpen(const std::string& why, const std::string& detail, bool alreadyLogged = false);
  // The stored copy of the artwork cannot be read: it is set aside as NAME.bad and
  // downloaded again. False when there is nothing to download it from (or it was just
  // downloaded), so the opening fails.
  bool MendStoredCopy(const std::string& detail);
  // Whether the artwork's own address can be downloaded again (not a local file).
  bool CanDownload() const;
  // What a press on a shape does (SVGShape::OnPressed); true when the shape changed.
  bool DecidePress(SVGShape& shape);
  // A shape shows itself filled (SVGShape::OnFilled): its label goes, then the tables.
  void ShapeFilled(SVGShape& shape);
  void AddToHistory(int shapeID);
  void RequestPicture(bool toGallery);
  std::optional<engine::vector::SceneInfo> ParseStoredArtwork();
  // Writes the progress record of the open artwork in the given mode. A save that
  // failed (logged by the writer) is tried again when the artwork is left, so the last
  // fills are not lost when the next save works.
  void SaveProgress(bool freestyle);

  engine::Subscription pressListener, filledListener;
  PictureView view;
  int solidShapesBuilt = 0;   // counts solid shapes for their stored variants
  uint64_t loadGeneration = 0;  // a download answer for an earlier opening is dropped
  bool abandoned = false;
  bool textDownloaded = false;   // the text being built came from a download in this opening
  bool completionShown = false;  // the won state was reached in this opening
  bool completedNow = false;
  bool progressUnsaved = false;  // the last progress save failed
  int downloadAttempts = 0;
  std::string failureReason;
  LoadPhase phase = LoadPhase::Idle;
  std::vector<engine::RaycastHit> pressHits;  // reused by the press test
};
