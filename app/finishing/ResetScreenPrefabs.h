#pragma once

// The template of the artwork actions screen ("Prefabs/UI/Screens/ResetScreen").
class ResetScreenPrefabs {
 public:
  static constexpr const char* kTemplate = "Prefabs/UI/Screens/ResetScreen";
  static void Register();
};
