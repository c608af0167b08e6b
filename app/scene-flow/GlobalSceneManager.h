#pragma once

#include <string>

#include "app/common/singleton/SingletonPersistent.h"
#include "engine/core/event.h"
#include "engine/core/weak_ref.h"

class AScreen;

// Switches between the app's two parts, the main part (the browse screens) and the
// coloring part, by turning their root objects on and off behind the switcher's fade.
// The first switch away from the splash loads the app's engine scene, which holds both
// roots, in place of the splash scene.
class GlobalSceneManager : public SingletonPersistent<GlobalSceneManager> {
 public:
  // The root objects of the two parts (found by name in the loaded scene when unset).
  engine::Ref<engine::GameObject> Main;
  engine::Ref<engine::GameObject> Coloring;

  // Performs the switch: "Main" activates the main part, deactivates the coloring
  // part, fades in, re-renders the preview of the artwork just left and saves the
  // player record; "Coloring" fades in, deactivates the main part and (re)activates
  // the coloring part. Any other name does nothing more than leave the splash.
  void LoadScene(const std::string& sceneName);
  // The name of the active engine scene.
  std::string ActiveScene() const;
  // The part now shown: "Main", "Coloring", or the engine scene's name before the
  // first switch (the splash).
  std::string ActivePart() const;

  // Items per row of the artwork grids: 3 on a tablet, 2 otherwise.
  static int GetItemCountPerRow(const AScreen* screen);

  // The end of the start-up loading: fades to the main part while the splash is still
  // shown. Once the player has left the splash (an artwork opened from the command
  // line, the start button) it switches nothing.
  void EndStartupLoading();

  // What a switch tells the parts above the scene flow, in the order of the switch:
  // - OnLoadScene: LoadScene was asked for sceneName, before anything switches (the
  //   analytics service sends its screen view).
  // - OnFadeIn: a part is shown and the fade may clear (the switcher plays "FadeIn").
  // - OnMainPartShown: the main part is shown, after OnFadeIn and before the player
  //   record is saved (the gallery files and re-renders the artwork just left).
  // - OnEndStartupLoading: the start-up loading ended while the splash is shown and
  //   nothing else is switching (the switcher fades to the main part unless the player
  //   is leaving the splash already).
  static inline engine::Event<const std::string&> OnLoadScene;
  static inline engine::Event<> OnFadeIn;
  static inline engine::Event<> OnMainPartShown;
  static inline engine::Event<> OnEndStartupLoading;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(const std::string& name);
  void FindParts();
  void SwitchParts(const std::string& sceneName);
  engine::Subscription sceneLoaded;
  engine::Subscription savedWorksLoaded;
  std::string pendingPart;  // the part to show once the app's engine scene is loaded
};
