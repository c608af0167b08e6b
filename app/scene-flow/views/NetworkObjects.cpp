/*
 * Builds the request service first, then ServerApi with a reference to it, and hands the result to
 * the gallery manager.
 */
#include "app/scene-flow/views/NetworkObjects.h"

#include "app/catalogue/HttpRequestService.h"
#include "app/catalogue/ServerApi.h"
#include "app/gallery/GalleryManager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/settings.h"

void NetworkObjects::Create(GalleryManager* gallery) {
  if (!gallery) gallery = GalleryManager::Instance();
  // The link itself marks the work as done, so no second object is made for this gallery.
  if (gallery->serverApi) return;
  engine::GameObject* object = engine::GameObject::Create("Network");
  // The first switch replaces the splash scene; the client has to outlive it.
  engine::Engine::Instance().Scenes().DontDestroyOnLoad(object);
  auto* service = object->AddComponent<HttpRequestService>();
  service->enableLog = engine::Settings::GetBool("net.log", false);
  auto* api = object->AddComponent<ServerApi>();
  api->httpRequestService = service->GetRef<HttpRequestService>();
  gallery->serverApi = api->GetRef<ServerApi>();
}
