/*
 * Takes one picture at a time from a file name to a kept artwork. Begin starts a file or queues
 * it, StartFile reads its bytes and StartDetail hands them to a worker job. Update polls the job
 * and passes a finished one to Finish, which shows the result or the reason it failed, keeps it
 * unasked or closes the panel. The bytes outlive the job, so another level of detail needs no
 * second read. The stage decides what the panel shows and when a queued file may start.
 */
#include "app/import/views/ImportFlow.h"

#include <filesystem>

#include "app/common/Translate.h"
#include "app/import/ImportJob.h"
#include "app/import/MyPictures.h"
#include "app/ui-kit/UIFactory.h"
#include "app/ui-kit/UIScreenManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/string_format.h"
#include "engine/device/desktop_file_chooser.h"
#include "engine/input/text_entry.h"
#include "engine/render/image_codec.h"
#include "engine/render/texture_2d.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::GameObject;
using engine::ui::RectTransform;

// The one flow, held in a function-local static so it exists on first use. Get() giving null means
// that no flow is installed, and Begin and ChooseFile then install one.
engine::Ref<ImportFlow>& Installed() {
  static engine::Ref<ImportFlow> flow;
  return flow;
}

// Gives the untranslated key, which the caller must still pass through Tr. A value that is neither
// Simple nor Detailed reads as "Medium".
const char* DetailLabel(ArtworkImport::Detail detail) {
  return detail == ArtworkImport::Detail::Simple ? TrNoop("Simple") : detail == ArtworkImport::Detail::Detailed ? TrNoop("Detailed") : TrNoop("Medium");
}

// The artwork maker's reasons a drawing can be refused with (svg_importer.cpp); the maker
// stays free of the game's translations, so they are marked here, where they are shown.
// The last two are the heads of reasons that name a detail in brackets.
[[maybe_unused]] constexpr const char* kMakerReasons[] = {
    TrNoop("not an SVG document"), TrNoop("the drawing has no size (no viewBox, width or height)"),
    TrNoop("the SVG refers to an outside file"), TrNoop("the artwork made from it does not load cleanly")};

// The importer's reasons stay English in the log and the automation output; the player reads
// them in their language ("the SVG cannot be used: " carries the maker's reason after it).
std::string ShownReason(const std::string& reason) {
  constexpr std::string_view kSvgRefusal = "the SVG cannot be used: ";
  // rfind from position 0 can match only at the start, so this tests for the prefix. "the SVG
  // cannot be used: not an SVG document" becomes the translated sentence with the translated "not
  // an SVG document" put in at {0}.
  if (reason.rfind(kSvgRefusal, 0) == 0)
    return engine::Format(Tr("the SVG cannot be used: {0}"), Tr(std::string_view(reason).substr(kSvgRefusal.size())));
  std::string shown = Tr(reason);
  // "the SVG holds a script (onload)": the reason is translated, the detail in brackets kept.
  size_t open = reason.find(" (");
  // The split is tried only when the whole reason came back unchanged, so a translation of the
  // full text wins. In "the SVG holds a script (onload)" open is 22: the first 22 characters are
  // translated and " (onload)" is added as it was.
  if (shown == reason && open != std::string::npos && reason.ends_with(")"))
    return Tr(std::string_view(reason).substr(0, open)) + reason.substr(open);
  return shown;
}

void SetActive(const engine::Ref<GameObject>& object, bool active) {
  if (GameObject* o = object.Get()) o->SetActive(active);
}

// Makes a button 120 high, placed from the middle of its parent's bottom edge. label may point
// into a temporary string made by Tr, so it must not be stored here for later use.
GameObject* FlowButton(const char* name, GameObject* parent, const char* label, engine::Color color, engine::Vector2 at,
                       float width, std::function<void(ImportFlow&)> action, ImportFlow* flow) {
  GameObject* button = UIFactory::Button(name, parent, label, color);
  RectTransform::Of(button)->Place({0.5f, 0}, {width, 120}, at, {0.5f, 0});
  // The listener is permanent, so it holds a Ref and not the raw pointer: a click after the flow
  // is gone finds null and does nothing.
  button->GetComponent<engine::ui::Button>()->onClick.AddPermanent([ref = flow->GetRef<ImportFlow>(), action] {
    if (ImportFlow* f = ref.Get()) action(*f);
  });
  return button;
}

}  // namespace

void ImportFlow::Install(const std::string& pending, bool keepWithoutAsking) {
  // A second call changes nothing, so its pending file and keep setting are ignored while a flow
  // exists.
  if (Installed().Get()) return;
  GameObject* object = GameObject::Create("ImportFlow");
  engine::Engine::Instance().Scenes().DontDestroyOnLoad(object);
  auto* flow = object->AddComponent<ImportFlow>();
  flow->pendingAtStart = pending;
  flow->autoKeep = keepWithoutAsking;
  Installed() = flow->GetRef<ImportFlow>();
  // The drop listener is permanent and calls the static Begin, so one registration serves a later
  // flow too. Without this flag, installing again after the flow was gone would import each
  // dropped file twice.
  static bool listening = false;
  if (!listening) {
    listening = true;
    engine::TextEntry::OnFileDropped.AddPermanent([](const std::string& dropped) {
      engine::Log::Info("[Import] File dropped on the window: " + dropped);
      Begin(dropped);
    });
  }
}

ImportFlow* ImportFlow::InstanceOrNull() { return Installed().Get(); }

void ImportFlow::Begin(const std::string& file) {
  ImportFlow* flow = InstanceOrNull();
  if (!flow) {
    Install();
    flow = InstanceOrNull();
  }
  // Working, Result and ChoosingDetail still need the current bytes or outcome, so a new file
  // waits in the queue then. A message holds nothing the player could lose and may be replaced.
  if (flow->stage == Stage::Hidden || flow->stage == Stage::Message) flow->StartFile(file, ArtworkImport::Detail::Medium);
  else flow->queue.push_back(file);
}

void ImportFlow::ChooseFile() {
  std::string reason;
  bool opened = engine::DesktopFileChooser::Open(
      Tr("Import a picture"),
      {{Tr("Pictures and drawings"), {"*.png", "*.jpg", "*.jpeg", "*.webp", "*.svg", "*.PNG", "*.JPG", "*.JPEG", "*.WEBP", "*.SVG"}}},
      [](const std::string& chosen, const std::string& error) {
        // With both strings empty nothing happens: no file was chosen and there is no error to
        // show.
        if (!chosen.empty()) Begin(chosen);
        else if (!error.empty()) {
          engine::Log::Warning("[Import] The file chooser failed: " + error);
          if (ImportFlow* flow = InstanceOrNull()) flow->ShowMessage(Tr("Import"), Tr(kNoPortalMessage));
        }
      },
      reason);
  if (opened) return;
  engine::Log::Info("[Import] No file chooser (" + reason + "); files can be dropped on the window");
  // The message needs a flow to show it, and the pointer on the next line is used without a test,
  // so the install must come first.
  if (!InstanceOrNull()) Install();
  InstanceOrNull()->ShowMessage(Tr("Import"), Tr(kNoPortalMessage));
}

void ImportFlow::BuildPanel() {
  // Built once; later calls keep the same panel and ShowStage only changes what is visible. The
  // panel is a child of the persistent flow object and so lasts as long as it does.
  if (panel.Get()) return;
  GameObject* root = GameObject::Create("ImportPanel", Object());
  UIFactory::MakeCanvas(*root, 400);
  RectTransform::Of(root)->Stretch();
  UIFactory::Image("Dim", root, UIFactory::Dim())->GetRectTransform()->Stretch();
  GameObject* card = UIFactory::Element("Card", root);
  RectTransform::Of(card)->Place({0.5f, 0.5f}, {980, 1420});
  UIFactory::RoundedPanel("Panel", card, UIFactory::Panel(), UIFactory::kPanelRadius, true)->GetRectTransform()->Stretch();
  // Relies on the rounded panel above having made a child named "PanelShadow" under the card. The
  // offsets let the shadow reach past the card's edges.
  card->FindChild("PanelShadow")->GetComponent<RectTransform>()->Stretch(-28, -34, -28, -22);
  engine::ui::Text* heading = UIFactory::Label("Title", card, Tr("Import"), UIFactory::kTitleSize, UIFactory::Ink(), true);
  heading->GetRectTransform()->Place({0.5f, 1}, {900, 100}, {0, -40}, {0.5f, 1});
  heading->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  engine::ui::Text* text = UIFactory::Label("Message", card, "", UIFactory::kBodySize, UIFactory::SoftInk());
  text->GetRectTransform()->Place({0.5f, 1}, {880, 170}, {0, -150}, {0.5f, 1});
  text->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  text->SetWrap(true);
  text->SetBestFit(true, 24, UIFactory::kBodySize);
  GameObject* image = UIFactory::Element("Preview", card);
  RectTransform::Of(image)->Place({0.5f, 1}, {720, 720}, {0, -340}, {0.5f, 1});
  auto* raw = image->AddComponent<engine::ui::RawImage>();
  raw->raycastTarget = false;
  engine::ui::Slider* bar = UIFactory::ProgressBar("Progress", card, 20);
  // The bar (700 to 740 below the top) lies within the preview's area (340 to 1060). ShowStage
  // never shows the two together, so keep their stages apart when changing either.
  RectTransform::Of(bar->Object())->Place({0.5f, 1}, {760, 40}, {0, -700}, {0.5f, 1});
  // Cancel, Try another detail and Close start at the same spot. ShowStage moves Cancel aside for
  // a result and shows Close only with a message, so they do not cover each other.
  cancelButton = FlowButton("CancelBtn", card, Tr("Cancel").c_str(), UIFactory::Accent(), {0, 60}, 360, [](ImportFlow& f) { f.Cancel(); }, this)->GetRef();
  keepButton = FlowButton("KeepBtn", card, Tr("Keep").c_str(), UIFactory::Accent(), {-310, 60}, 300, [](ImportFlow& f) { f.Keep(); }, this)->GetRef();
  tryButton = FlowButton("TryAnotherBtn", card, Tr("Try another detail").c_str(), UIFactory::Accent(), {0, 60}, 380,
                         [](ImportFlow& f) { f.TryAnotherDetail(); }, this)->GetRef();
  closeButton = FlowButton("CloseBtn", card, Tr("Close").c_str(), UIFactory::Accent(), {0, 60}, 360, [](ImportFlow& f) { f.Close(); }, this)->GetRef();
  // Keep and Close lead; Cancel and Try another detail are the quieter choices.
  for (const engine::Ref<GameObject>& quiet : {cancelButton, tryButton})
    if (GameObject* b = quiet.Get()) UIFactory::ApplyButtonStyle(*b, ButtonStyle::Secondary);
  GameObject* row = UIFactory::Element("DetailRow", card);
  RectTransform::Of(row)->Place({0.5f, 0}, {940, 140}, {0, 200}, {0.5f, 0});
  FlowButton("SimpleBtn", row, Tr("Simple").c_str(), UIFactory::Accent(), {-310, 10}, 290, [](ImportFlow& f) { f.StartDetail(ArtworkImport::Detail::Simple); }, this);
  FlowButton("MediumBtn", row, Tr("Medium").c_str(), UIFactory::Accent(), {0, 10}, 290, [](ImportFlow& f) { f.StartDetail(ArtworkImport::Detail::Medium); }, this);
  FlowButton("DetailedBtn", row, Tr("Detailed").c_str(), UIFactory::Accent(), {310, 10}, 290, [](ImportFlow& f) { f.StartDetail(ArtworkImport::Detail::Detailed); }, this);
  // The refs are stored at the end, panel among them. ShowStage, ShowMessage and Finish reach the
  // widgets through these refs only.
  detailRow = row->GetRef();
  panel = root->GetRef();
  title = heading->GetRef<engine::ui::Text>();
  message = text->GetRef<engine::ui::Text>();
  preview = raw->GetRef<engine::ui::RawImage>();
  progress = bar->GetRef<engine::ui::Slider>();
}

// Sets the stage and makes the panel match it. Set messageText before the call, since it is copied
// to the label here; set the title after it, since the first call is what builds the label.
void ImportFlow::ShowStage(Stage next) {
  stage = next;
  // Leaves before BuildPanel, so hiding never builds a panel that was not needed yet.
  if (next == Stage::Hidden) {
    SetActive(panel, false);
    return;
  }
  BuildPanel();
  SetActive(panel, true);
  // Comes from the last finished job, so Finish must store the outcome before it asks for
  // Stage::Result. In the other stages the buttons this affects are hidden or placed without it.
  bool photo = outcome.kind == ArtworkImport::Kind::Photo;
  SetActive(cancelButton, next == Stage::Working || next == Stage::ChoosingDetail || next == Stage::Result);
  // With a result: Keep, (Try another detail,) Cancel in one row.
  bool row = next == Stage::Result;
  // For a photo the row runs Keep -460 to -200, Try another detail -190 to 190, Cancel 200 to 460,
  // with gaps of 10. A drawing has no middle button, so Keep and Cancel move in to -160 and 160.
  // Outside a result Cancel returns to the centre at its full width.
  if (GameObject* c = cancelButton.Get())
    RectTransform::Of(c)->Place({0.5f, 0}, {row ? 260.0f : 360.0f, 120}, {row ? (photo ? 330.0f : 160.0f) : 0.0f, 60}, {0.5f, 0});
  if (GameObject* k = keepButton.Get())
    RectTransform::Of(k)->Place({0.5f, 0}, {260, 120}, {photo ? -330.0f : -160.0f, 60}, {0.5f, 0});
  SetActive(keepButton, next == Stage::Result);
  SetActive(tryButton, next == Stage::Result && photo);
  SetActive(closeButton, next == Stage::Message);
  // A message takes a short card; the preview and the progress need the full one.
  if (GameObject* p = panel.Get())
    if (GameObject* card = p->FindChild("Card"))
      RectTransform::Of(card)->Place({0.5f, 0.5f}, {980, next == Stage::Message ? 560.0f : 1420.0f});
  SetActive(detailRow, next == Stage::ChoosingDetail);
  if (engine::ui::Slider* bar = progress.Get()) bar->Object()->SetActive(next == Stage::Working);
  if (engine::ui::RawImage* image = preview.Get()) image->Object()->SetActive(next == Stage::Result || next == Stage::ChoosingDetail);
  if (engine::ui::Text* text = message.Get()) text->SetText(messageText);
}

void ImportFlow::ShowMessage(const std::string& heading, const std::string& text) {
  // Without a job, and with the stage at Message, Update is free to start the next queued file.
  job.reset();
  messageText = text;
  ShowStage(Stage::Message);
  if (engine::ui::Text* t = title.Get()) t->SetText(heading);
}

void ImportFlow::StartFile(const std::string& file, ArtworkImport::Detail detail) {
  path = file;
  sourceName = std::filesystem::path(file).filename().string();
  // The read is limited to kMaxFileBytes. A failure is logged in English and shown translated, and
  // no job is started.
  engine::FileReadResult read = engine::AtomicFile::Read(file, ArtworkImport::kMaxFileBytes);
  if (!read.Ok()) {
    std::string why = "cannot read the file (" + std::string(engine::FileErrorName(read.error)) + ")";
    engine::Log::Error("[Import] Cannot import " + sourceName + ": " + why);
    ShowMessage(engine::Format(Tr("Cannot import {0}"), sourceName),
                engine::Format(Tr("This file cannot be read ({0})."), engine::FileErrorName(read.error)));
    return;
  }
  bytes.assign(read.content.begin(), read.content.end());
  StartDetail(detail);
}

// Starts a job on the bytes in hand, both for a new file and for the three detail buttons. It does
// nothing when no bytes are held, as after Keep or Close.
void ImportFlow::StartDetail(ArtworkImport::Detail detail) {
  if (bytes.empty()) return;
  job = std::make_unique<ImportJob>(bytes, detail);
  messageText = engine::Format(Tr("Making an artwork of {0}..."), sourceName);
  ShowStage(Stage::Working);
  if (engine::ui::Text* t = title.Get()) t->SetText(Tr("Import"));
  if (engine::ui::Slider* bar = progress.Get()) bar->SetValue(0, false);
}

void ImportFlow::Update() {
  // Runs ahead of the early return below, so the file chooser is also served while no import is
  // running.
  engine::DesktopFileChooser::Pump();
  if (!pendingAtStart.empty() && UIScreenManager::InstanceOrNull()) {
    // The name is taken out before Begin, so the pending file starts once. The clear is needed
    // because a moved-from string may still hold text.
    std::string file = std::move(pendingAtStart);
    pendingAtStart.clear();
    Begin(file);
  }
  if (!job) {
    if (!queue.empty() && (stage == Stage::Hidden || stage == Stage::Message)) {
      // Copied, because pop_front destroys the element that a reference would point to.
      std::string next = queue.front();
      queue.pop_front();
      StartFile(next, ArtworkImport::Detail::Medium);
    }
    return;
  }
  if (engine::ui::Slider* bar = progress.Get()) bar->SetValue(job->Progress() * 100.0f, false);  // the bar counts whole percents
  if (job->Done()) Finish();
}

void ImportFlow::Finish() {
  // The outcome belongs to the job, so it must be moved out before the reset. The reset also
  // ensures that Update calls Finish once for each job.
  outcome = std::move(job->Outcome());
  job.reset();
  // Tested before ok, so a job the player cancelled closes the panel and is not reported as an
  // error.
  if (outcome.cancelled) {
    Close();
    return;
  }
  if (!outcome.ok) {
    engine::Log::Error("[Import] Cannot import " + sourceName + ": " + outcome.message);
    ShowMessage(engine::Format(Tr("Cannot import {0}"), sourceName),
                engine::Format(Tr("This file cannot be used: {0}."), ShownReason(outcome.message)));
    return;
  }
  if (autoKeep) {
    Keep();
    return;
  }
  auto texture = std::make_shared<engine::Texture2D>(ArtworkImport::kPreviewSide, ArtworkImport::kPreviewSide);
  // The preview pixels, three channels each, go through a PNG in memory to fill the texture. The
  // image already exists here, since StartDetail built the panel when the job began.
  std::vector<uint8_t> png =
      engine::ImageCodec::EncodePng(outcome.previewRgb, ArtworkImport::kPreviewSide, ArtworkImport::kPreviewSide, 3);
  if (texture->LoadImage(png) == engine::ImageError::None)
    if (engine::ui::RawImage* image = preview.Get()) image->SetTexture(texture);
  messageText = outcome.kind == ArtworkImport::Kind::Photo
                    ? engine::Format(Tr("{0} regions to colour in {1} colours ({2})"), outcome.regions, outcome.colors,
                                     Tr(DetailLabel(outcome.detail)))
                    : engine::Format(Tr("{0} regions to colour in {1} colours"), outcome.regions, outcome.colors);
  ShowStage(Stage::Result);
}

void ImportFlow::Keep() {
  // Normally only a shown result can be kept, which also stops a second press, as the first one
  // moves the stage on. With autoKeep, Finish calls this while the stage is still Working, hence
  // the exception.
  if (stage != Stage::Result && !autoKeep) return;
  std::string error;
  std::optional<MyPictures::Picture> kept = MyPictures::Keep(outcome, sourceName, error);
  if (!kept) {
    engine::Log::Error("[Import] Cannot keep " + sourceName + ": " + error);
    ShowMessage(engine::Format(Tr("Cannot keep {0}"), sourceName), Tr(error));
    return;
  }
  engine::Log::Info("[Import] Kept " + sourceName + " as " + kept->file + ": " + std::to_string(outcome.regions) +
                    " regions, " + std::to_string(outcome.colors) + " colours");
  // The source is no longer needed, and StartDetail does nothing from here until another file is
  // read.
  bytes.clear();
  if (autoKeep) {
    // Set directly, with no message to close, so that Update can go on to the next queued file.
    stage = Stage::Hidden;
    return;
  }
  ShowMessage(Tr("Kept"), engine::Format(Tr("{0} is in My pictures (My works, \"My pictures\")."), sourceName));
}

void ImportFlow::TryAnotherDetail() {
  // Only a shown result can be made again; its bytes are still held, and the detail buttons pass
  // them to a new job.
  if (stage != Stage::Result) return;
  messageText = Tr("How much detail?");
  ShowStage(Stage::ChoosingDetail);
}

void ImportFlow::Cancel() {
  // The stage stays Working until the job reports back, so a queued file cannot start in between.
  // In Result and ChoosingDetail there is no job, and the panel closes at once.
  if (job) job->Cancel();  // the worker stops at its next step; Update closes the panel
  else Close();
}

void ImportFlow::Close() {
  job.reset();
  bytes.clear();
  ShowStage(Stage::Hidden);
}
