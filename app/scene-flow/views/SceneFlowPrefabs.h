#pragma once

// Registers the templates of the scene flow: the full-screen fade
// ("Prefabs/UI/SceneSwitcher"), the splash with its progress and no-internet panel
// ("Prefabs/UI/Splash") and the start screen ("Prefabs/UI/Screens/StartScreen").
class SceneFlowPrefabs {
 public:
  static constexpr const char* kSplashTemplate = "Prefabs/UI/Splash";
  static constexpr float kFadeSeconds = 0.3f;
  static void Register();
};
