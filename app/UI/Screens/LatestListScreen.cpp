/*
 * Keeps a column of buttons in step with the gallery manager's recentBasicArts, one for each
 * artwork. Rebuild throws the old rows away and makes new ones; it runs on enable, on show and
 * when an art list is fetched while the screen is enabled. A press puts the gallery in its basic
 * state and then hands it the record. Back leaves the history to the base class and quits when a
 * single screen is left on the stack.
 */
#include "app/UI/Screens/LatestListScreen.h"

#include "app/API/MPEvents.h"
#include "app/Managers/GalleryManager.h"
#include "app/Prefabs/UIFactory.h"
#include "app/UI/UIScreenManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

// "Category · file" for a row; the file name alone when the record has no category.
std::string RowLabel(const HDWallpaper& art) {
  std::string name = art.filename();
  // "lion.v2.svg" becomes "lion.v2"; a name whose only dot comes first stays whole.
  if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  return art.category_name.empty() ? name : art.category_name + " - " + name;
}

}  // namespace

void LatestListScreen::OnEnable() {
  // The list comes in (or is replaced) while the screen is up.
  // The manager subscribed at start-up, so it has stored the list when this runs.
  latestFetched = MPEvents::OnArtDataFetched.Add([this](const HDWallpaperList&) { Rebuild(); });
  Rebuild();
}

void LatestListScreen::OnDisable() { latestFetched.Reset(); }

void LatestListScreen::Show() {
  AScreen::Show();
  Rebuild();
}

void LatestListScreen::OnBack() {
  AScreen::OnBack();
  UIScreenManager* screens = UIScreenManager::InstanceOrNull();
  if (screens && screens->screenStacks.size() == 1) {
    engine::Log::Info("[GalleryScreen] Back at the bottom of the history: quitting");
    engine::Engine::Instance().RequestQuit(0);
  }
}

void LatestListScreen::Rebuild() {
  engine::ui::RectTransform* list = content.Get();
  if (!list) return;
  engine::GameObject* parent = list->Object();
  // Runs from the last child down, so the indices still to come stay valid even if a destroyed
  // child leaves the list at once.
  for (size_t i = parent->ChildCount(); i-- > 0;) engine::GameObject::Destroy(parent->Child(i));
  const HDWallpaperList& latest = GalleryManager::Instance()->recentBasicArts;
  rowCount = 0;
  for (size_t i = 0; i < latest.size(); ++i) {
    const HDWallpaperPtr& art = latest[i];
    if (!art) continue;
    engine::GameObject* row =
        UIFactory::Button("Art_" + std::to_string(i), parent, RowLabel(*art), rowCount % 2 ? UIFactory::Accent() : UIFactory::Ink());
    // Uses rowCount rather than i, so a null record leaves no hole: the third row stands at -(150
    // + 24) * 2 = -348.
    float y = -(kRowHeight + kRowGap) * static_cast<float>(rowCount);
    engine::ui::RectTransform::Of(row)->Place({0.5f, 1}, {900, kRowHeight}, {0, y}, {0.5f, 1});
    // The handler keeps the record, not its index, which a newly fetched list could give to
    // another artwork.
    HDWallpaperPtr record = art;
    row->GetComponent<engine::ui::Button>()->onClick.AddPermanent([record] {
      GalleryManager* gallery = GalleryManager::Instance();
      gallery->SetBasicState();
      gallery->SetSVGString(record);
    });
    ++rowCount;
  }
  list->SetSizeDelta({list->SizeDelta().x, (kRowHeight + kRowGap) * static_cast<float>(rowCount)});
  if (engine::ui::Text* text = emptyText.Get()) text->Object()->SetActive(rowCount == 0);
}
