/*
 * Runs each template group's registration in turn; a new group has to be added to this list to be
 * included.
 */
#include "app/Prefabs/UIPrefabs.h"

#include "app/Prefabs/GalleryPrefabs.h"
#include "app/Prefabs/PopupPrefabs.h"
#include "app/Prefabs/ResetScreenPrefabs.h"
#include "app/Prefabs/SettingsPrefabs.h"
#include "app/Prefabs/ShellPrefabs.h"

void UIPrefabs::Register() {
  PopupPrefabs::Register();
  ShellPrefabs::Register();
  ResetScreenPrefabs::Register();
  GalleryPrefabs::Register();
  SettingsPrefabs::Register();
}
