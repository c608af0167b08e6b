#pragma once

#include <string>
#include <vector>

#include "app/coloring/PicturePointer.h"
#include "app/coloring/views/PaletteButton.h"
#include "app/ui-kit/AScreen.h"
#include "engine/core/event.h"
#include "engine/core/task.h"
#include "engine/core/weak_ref.h"

namespace engine {
class GameObject;
}
namespace engine::vector {
struct SceneInfo;
}
namespace engine::ui {
class AnimationPlayer;
class Button;
class CanvasGroup;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
}  // namespace engine::ui
class UIHintButton;

// The interface laid over the picture while an artwork is coloured: the palette strip
// (one round swatch per colour number, with its meter), the progress pill, the hint,
// back, snap-to-centre and description buttons, the tap-context box, the loading
// overlay and, once the picture is finished, the congratulations with share and save.
// In freestyle mode the freestyle palette and its undo / redo / ready buttons take the
// place of the numbered palette and the progress. Built by the template
// "Prefabs/UI/Screens/ColoringScreen" (ColoringPrefabs). It shows the coloring session:
// it follows SVGManager's events while enabled, and one enabled after an artwork has
// opened takes the session's state at once.
class ColoringScreen : public AScreen {
 public:
  static constexpr const char* kFreestyleTemplate = "Prefabs/UI/Screens/FreestyleColoringUI";
  static constexpr const char* kPaletteButtonName = "btn_color_";
  static constexpr float kContextSeconds = 2.5f;
  static constexpr float kDescriptionSeconds = 6.0f;

  // The palette's top line in 1920-high canvas units: presses below it are on the palette.
  // The value is the picture pointer's, which the press and paint tests read.
  static inline float& Ypos = PicturePointer::paletteTop;

  // Parts of the template.
  engine::Ref<engine::ui::ScrollRect> paletteRect;  // the strip; its content holds the buttons
  engine::Ref<engine::ui::Text> tapContextText;
  engine::Ref<engine::GameObject> tapContextContainer;
  engine::Ref<engine::ui::Button> snapCenterBtn;
  engine::Ref<UIHintButton> hintBtn;
  engine::Ref<engine::ui::Button> backBtn;
  engine::Ref<engine::ui::Button> ShareBtn;
  engine::Ref<engine::ui::Button> SaveGalleryBtn;
  engine::Ref<engine::ui::Button> DescriptionBtn;
  engine::Ref<engine::ui::Button> AutoColoringBtn;
  std::string paletteBtnReference = "Prefabs/Coloring/PaletteButton";
  engine::Ref<engine::ui::RectTransform> paletteReference;  // the palette area
  engine::Ref<engine::ui::Text> loadingText;
  engine::Ref<engine::ui::AnimationPlayer> loadingCircle;
  engine::Ref<engine::ui::Text> failureText;           // on the overlay: why the opening failed
  engine::Ref<engine::ui::Button> backToGalleryBtn;    // on the overlay, shown with it
  engine::Ref<engine::GameObject> congratulations;  // the congratulations text group
  engine::Ref<engine::ui::Text> TextDescription;    // its parent is the description panel
  engine::Ref<engine::ui::Text> progressText;
  engine::Ref<engine::ui::Slider> progressSlider;  // its parent is the progress group
  engine::Ref<engine::ui::CanvasGroup> overlay;
  engine::Ref<engine::ui::AnimationPlayer> animator;  // the screen's own (overlay fade)
  bool allowShowContextBox = true;

  // State.
  engine::Ref<PaletteButton> selectedBtn;
  std::vector<engine::Ref<PaletteButton>> buttons;  // index = colour number
  bool autoNextColor = true;
  engine::Ref<engine::GameObject> freestyleScreen;
  engine::Ref<engine::GameObject> freestylePallet;
  float paletteY = 0;

  // What the session's events do on the screen.
  void PopulatePalette();
  const std::vector<engine::Ref<PaletteButton>>& PaletteButtons() const { return buttons; }
  // Freestyle's ✓: a short "done" moment (the congratulations and the confetti, as a
  // numbered finish has), then back to the main part; a second press does nothing more.
  void FinishFreestyle();
  static constexpr float kFreestyleDoneSeconds = 1.0f;
  bool freestyleDone = false;
  // The screen-pixel height (from the bottom) of an element's upper or lower edge.
  float ScreenEdgeOf(const engine::GameObject* element, bool top) const;
  // The button of a colour number, or null.
  PaletteButton* Button(int colorID) const;
  void SetProgress(int value);
  // A colour is finished; during play (isHideDelay) with automatic advance.
  void SetButtonComplete(int colorID, bool isHideDelay);
  // Selects the next unfinished colour after colorID, else the last one before it, and
  // scrolls the strip towards it.
  void SelectNextPaletteButton(int colorID);
  void RemoveOverlay();
  void ReloadOverlay();
  // The artwork cannot be opened: the overlay stops loading and says so, with why and
  // the way back to the gallery.
  void ShowOpenFailed(const std::string& why);
  void ShowTapContext(const std::string& text);
  void DisableContext();
  void ShowSnapCenterButton();
  void OnSnapCenterPress();
  void DisableSnapCenterButton();
  // The won state; announce sends the completion event (an artwork finished just now).
  void ActivateWon(bool announce = true);
  // The info button: shows the description for kDescriptionSeconds, or hides it when shown.
  void ShowDescription();
  void DeactivateDescription();
  void AutoColoring();
  void OnShare();
  void SaveToGallery();

  // Chooses a colour as a press on its button does (a finished or selected colour
  // stays as it is); without a palette the colour is selected directly.
  void ChooseColor(int colorID);
  // Saves and leaves for the main part (the back button, the back key, ready).
  void OnBackButtonPress();
  void Show() override;
  void OnBack() override;
  // Glides the strip's horizontal position towards pos (one task at a time).
  engine::Task MoveNumberPalette(float pos);

  // What the calls above have done so far, for inspection and tests.
  int paletteSize = 0;
  bool overlayShown = true;
  bool openFailedShown = false;
  int progress = 0;
  bool won = false;
  bool snapCenterShown = false;
  bool descriptionShown = false;
  bool tapContextShown = false;
  std::string lastTapContext;
  int tapContextCount = 0;
  int backPresses = 0;

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void EnsureCreated();
  void ListenToCamera();
  void ListenToSession();
  // The state of an artwork that opened before this screen was enabled.
  void CatchUpWithSession();
  void ShowColorProgress(int colorID, int filled, int total);
  void ShowColorCompleted(int colorID, bool duringPlay);
  void ProposeColor(int colorID);
  void ComposePicture(engine::vector::SceneInfo& scene, const std::string& filename, bool toGallery);
  void ClearButtons();
  engine::GameObject* PaletteContent() const;
  void SetShown(engine::GameObject* object, bool shown);
  void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) { SetShown(object.Get(), shown); }
  // Tells the camera how much of the screen the palette and the top bar take.
  void ReserveEdgesForCamera();
  // The description card's height from its text.
  void FitDescriptionPanel(engine::ui::Text& text);
  template <typename T>
  void SetShown(const engine::Ref<T>& part, bool shown) {
    if (T* p = part.Get()) SetShown(p->Object(), shown);
  }
  engine::Subscription movedListener;
  std::vector<engine::Subscription> sessionListeners;
  bool created = false;
};
