#pragma once

#include <string>

// The analytics hooks of finishing a picture. The events go to the engine log as
// "[Analytics] NAME PARAMETER=VALUE" until the analytics service is connected.
class MyFireBase {
 public:
  // "level_end" with "level_name" = the artwork's file name: a picture was completed.
  static void SetCompletedArtwork(const std::string& artworkName);
  // "share" with "achievement_id" = the artwork's file name: a picture was shared or saved.
  static void ShareArtwork(const std::string& artworkName);
};
