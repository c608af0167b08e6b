/*
 * Runs the registration of five prefab groups in a fixed sequence, one static call each, and keeps
 * no state itself.
 */
#include "app/UIPrefabs.h"

#include "app/gallery/views/GalleryPrefabs.h"
#include "app/ui-kit/PopupPrefabs.h"
#include "app/finishing/ResetScreenPrefabs.h"
#include "app/settings/SettingsPrefabs.h"
#include "app/ui-kit/ShellPrefabs.h"

void UIPrefabs::Register() {
  PopupPrefabs::Register();
  ShellPrefabs::Register();
  ResetScreenPrefabs::Register();
  GalleryPrefabs::Register();
  SettingsPrefabs::Register();
}
