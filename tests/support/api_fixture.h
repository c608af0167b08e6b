// The request service and catalogue client of the game over the network tests' server.
#pragma once

#include "app/catalogue/HttpRequestService.h"
#include "app/catalogue/ServerApi.h"
#include "tests/support/net_fixture.h"

namespace nettest {

class ApiTest : public NetTest {
 protected:
  void SetUp() override;

  HttpRequestService* service = nullptr;
  ServerApi* api = nullptr;
};

}  // namespace nettest
