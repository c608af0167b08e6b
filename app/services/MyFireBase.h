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
// run. Usage events go only with the player's consent ("Send anonymous usage
// statistics", kept in the preference AnalyticsConsent; its default is the setting
// services.analytics, off): with it, Init starts the services once the collector answers
// its handshake (events raised before that are dropped); without it the collector is
// never asked and the installation has no id, while push messages still start. A message whose data has the key "Daily" switches the gallery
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

  // The player's choice, or the setting services.analytics when there is none yet.
  static bool AnalyticsConsent();
  // Keeps the choice. On: events are taken (with a new installation id). Off: sending
  // stops at once, waiting events are dropped and the id is forgotten.
  void SetAnalyticsConsent(bool on);
  bool AnalyticsOn() const;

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
  void StartPush();

  bool _isLoaded = false;
  bool checking = false;
  std::string _myToken;
  std::unique_ptr<engine::AnalyticsClient> analytics;
  std::unique_ptr<engine::PushClient> push;
  engine::Subscription finishedImagesLoading;
  engine::Subscription artworkOpened;
  engine::Subscription sceneLoading;
};
