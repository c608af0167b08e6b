/*
 * Adds a request service and a catalogue client to one object on top of the base set-up, joined by
 * a reference.
 */
#include "tests/support/api_fixture.h"

#include "app/catalogue/SlackBotChat.h"
#include "engine/core/game_object.h"

namespace nettest {

void ApiTest::SetUp() {
  NetTest::SetUp();
  SlackBotChat::Reset();
  // The queues are static, so requests left by an earlier test would still be in them.
  HttpRequestService::slowHttpQueue = {};
  HttpRequestService::fastHttpQueue = {};
  engine::GameObject* object = engine::GameObject::Create("Network");
  service = object->AddComponent<HttpRequestService>();
  service->enableLog = true;
  api = object->AddComponent<ServerApi>();
  api->httpRequestService = service->GetRef<HttpRequestService>();
  harness->Step();
}

}  // namespace nettest
