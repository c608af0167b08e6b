#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/common/Translate.h"
#include "app/import/ArtworkImport.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

class ImportJob;
namespace engine {
class GameObject;
}

// The import as the player sees it, over whatever is on screen: a file dropped on the
// window, named by --import or chosen with My works' "Import" button is read and made
// into an artwork on a worker thread, with a progress bar and "Cancel"; the result is
// shown before it is kept ("Keep" / "Try another detail" with Simple, Medium and
// Detailed for a photo); a file that cannot be used gets its one line. The flow is one
// persistent object (Install), whose panel is built the first time it is needed.
class ImportFlow : public engine::Component {
 public:
  // Makes the flow's object and listens for files dropped on the window. pending: a
  // file to import once the main part is shown (--import). autoKeep: keep results
  // without asking (a headless run).
  static void Install(const std::string& pending = {}, bool autoKeep = false);
  static ImportFlow* InstanceOrNull();
  // Starts importing the file (after the one in hand, if any).
  static void Begin(const std::string& path);
  // My works' "Import": the desktop's file chooser, or the message that files can be
  // dropped on the window where no portal answers.
  static void ChooseFile();

  // The panel's state.
  enum class Stage { Hidden, Working, Result, ChoosingDetail, Message };
  void Keep();
  void TryAnotherDetail();
  void StartDetail(ArtworkImport::Detail detail);
  void Cancel();
  void Close();

  static constexpr const char* kNoPortalMessage = TrNoop(
      "No file chooser answers on this desktop. Drop a picture (PNG, JPEG, WebP) or an SVG drawing on the window to "
      "import it.");

 protected:
  void Update() override;

 private:
  void BuildPanel();
  void StartFile(const std::string& path, ArtworkImport::Detail detail);
  void ShowStage(Stage next);
  void ShowMessage(const std::string& title, const std::string& text);
  void Finish();

  Stage stage = Stage::Hidden;
  std::deque<std::string> queue;
  std::string pendingAtStart;
  bool autoKeep = false;
  std::string path, sourceName;
  std::vector<uint8_t> bytes;
  std::unique_ptr<ImportJob> job;
  ArtworkImport::Outcome outcome;
  std::string messageText;

  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::ui::Text> title, message;
  engine::Ref<engine::ui::RawImage> preview;
  engine::Ref<engine::ui::Slider> progress;
  engine::Ref<engine::GameObject> cancelButton, keepButton, tryButton, closeButton, detailRow;
};
