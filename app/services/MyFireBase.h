// MyFireBase: the game's facade over its analytics and push services (the engine's
// analytics and push clients talking to the catalogue server's collector); no Firebase
// library is involved.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/common/singleton/SingletonPersistent.h"
#include "engine/core/event.h"

namespace engine {
class AnalyticsClient;
class PushClient;
}  // namespace engine

// The app's analytics and push messages. Usage events go to the collector named by the
// services settings (docs/services.md) through the engine's analytics client; push
// messages arrive over its event stream. Created in the splash scene, it lives for the
// run. Init starts the services once the collector answers its handshake; events raised
// before that are dropped. A message whose data has the key "Daily" switches the gallery
// to the daily mode (and, when the window is in the background and the player has not
// turned notifications off, shows a desktop notification).
class MyFireBase : public SingletonPersistent<MyFireBase> {
 public:
  static constexpr const char* kDependencyError = "Could not resolve all Firebase dependencies: {0}";

  // Also write each sent event to the log (setting "services.log").
  bool EnableLog = false;

  MyFireBase();
  ~MyFireBase() override;

  // Starts the services: nothing offline or once started; otherwise the handshake with
  // the collector, answered on the main thread in a later frame.
  void Init();

  void SendEvent(const std::string& evName, const std::string& paramName, const std::string& paramValue);
  void SendEvent(const std::string& evName);

  void SetStartArtwork(const std::string& artworkName);
  void SetCompletedArtwork(const std::string& artworkName);
  void ShareArtwork(const std::string& artworkName);
  void LoadScreen(const std::string& screenName);

  // The messaging service's handlers.
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const std::map<std::string, std::string>& data);

  bool IsLoaded() const { return _isLoaded; }
  bool HasToken() const { return !_myToken.empty(); }
  // The analytics client (its history feeds dump-events); null before Awake.
  engine::AnalyticsClient* Analytics() const { return analytics.get(); }
  engine::PushClient* Push() const { return push.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnDependencyStatus(const std::string& status);

  bool _isLoaded = false;
  bool checking = false;
  std::string _myToken;
  std::unique_ptr<engine::AnalyticsClient> analytics;
  std::unique_ptr<engine::PushClient> push;
  engine::Subscription finishedImagesLoading;
  engine::Subscription artworkOpened;
  engine::Subscription sceneLoading;
};
