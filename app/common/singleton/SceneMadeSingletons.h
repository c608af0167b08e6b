#pragma once

// The game's rule for its manager singletons: the scene builders make them (the
// splash scene the persistent managers, the coloring scene the SVG and numbers
// managers), and Instance() only finds them. Once the game has booted, asking for one
// that no scene has made is a programmer error: debug builds stop on an assertion that
// names the class, release builds log that line and make an empty one as before. Unit
// tests that never boot the game keep making their managers on first use.
class SceneMadeSingletons {
 public:
  // Turned on by the game's boot, before the first scene is built.
  static void Require(bool on);
  static bool Required();
  // Called by the singleton bases when Instance() finds nothing; typeName is the
  // compiler's name of the class.
  static void ReportMissing(const char* typeName);
};
