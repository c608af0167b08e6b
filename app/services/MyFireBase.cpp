/*
 * Carries the game's usage events to a collector and takes in push messages. Awake builds both
 * clients from the settings without starting either; Init then starts push and, if the player has
 * agreed, events as well, after a handshake with the collector. From there Update polls the
 * clients and answers come back through callbacks. Events pass through SendEvent, which drops them
 * until _isLoaded is set and the analytics client is enabled. OnDestroy stops the stream and takes
 * its callbacks away.
 */
#include "app/services/MyFireBase.h"

#include "app/common/Translate.h"
#include "app/gallery/GalleryManager.h"
#include "app/scene-flow/GlobalSceneManager.h"
#include "app/persistence/PlayerData.h"
#include "app/common/MPConstants.h"
#include "app/catalogue/CatalogueSource.h"
#include "engine/core/application.h"
#include "engine/core/application_events.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/core/string_format.h"
#include "engine/core/time.h"
#include "engine/net/network.h"
#include "engine/services/analytics_client.h"
#include "engine/services/notifications.h"
#include "engine/services/push_client.h"
#include "engine/storage/player_prefs.h"

namespace {

std::string ServicesOrigin() {
  return "https://" + engine::Settings::GetString(
                          "services.host", engine::Settings::GetString("catalogue.host", "127.0.0.1:8443"));
}

// The collector and the push stream live on a server: none when the installed catalogue
// plays and no services host is set.
bool HasServer() { return engine::Settings::Find("services.host") || !CatalogueSource::IsEmbedded(); }

// This installation's id towards the collector: made once, kept in the preferences.
std::string ClientId() {
  std::string id = engine::PlayerPrefs::GetString(MPConstants::AnalyticsClientId);
  if (!id.empty()) return id;
  uint8_t bytes[16];
  engine::Random::StrongBytes(bytes, sizeof bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  // Two hex digits per byte, high half first: 0xA7 gives "a7", so 16 bytes make a 32-character id.
  for (uint8_t b : bytes) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  engine::PlayerPrefs::SetString(MPConstants::AnalyticsClientId, id);
  return id;
}

}  // namespace

// Defined here, where both client classes are complete: the header only forward-declares them, and
// the unique_ptr members need the full types to delete them.
MyFireBase::MyFireBase() = default;
MyFireBase::~MyFireBase() = default;

void MyFireBase::Awake() {
  SingletonPersistent<MyFireBase>::Awake();
  // A duplicate keeps both clients null, and Init, Update, AnalyticsOn and OnDestroy test for
  // that.
  if (IsDuplicate()) return;
  EnableLog = engine::Settings::GetBool("services.log", EnableLog);
  engine::AnalyticsClient::Config config;
  config.collectUrl = ServicesOrigin() + engine::Settings::GetString("services.collectPath", "/mp/collect");
  // ClientId makes and stores an id when there is none, so it must not be called without consent.
  config.clientId = AnalyticsConsent() ? ClientId() : std::string();
  // At least 1, taken before the cast: a setting of -5 would otherwise turn into a huge size_t.
  config.queueLimit = static_cast<size_t>(std::max<long long>(1, engine::Settings::GetInt("services.queueLimit", 1000)));
  config.batchSize = static_cast<size_t>(std::max<long long>(1, engine::Settings::GetInt("services.batchSize", 20)));
  config.batchSeconds = engine::Settings::GetFloat("services.batchSeconds", 1.0);
  config.retrySeconds = engine::Settings::GetFloat("services.retrySeconds", 1.0);
  analytics = std::make_unique<engine::AnalyticsClient>(config);
  engine::PushClient::Config pushConfig;
  pushConfig.streamUrl = ServicesOrigin() + engine::Settings::GetString("services.pushPath", "/push/stream");
  pushConfig.retrySeconds = engine::Settings::GetFloat("services.pushRetrySeconds", 0.5);
  pushConfig.maxRetrySeconds = engine::Settings::GetFloat("services.pushMaxRetrySeconds", 30);
  push = std::make_unique<engine::PushClient>(pushConfig);
}

void MyFireBase::Start() { Init(); }

// The usage events come from what the gallery and the scene flow announce: the saved
// works start loading at start-up, an artwork is opened, a part is switched to.
void MyFireBase::OnEnable() {
  if (IsDuplicate()) return;
  finishedImagesLoading = GalleryManager::OnLoadFinishedImages.Add([this] { SendEvent("LoadFinishedImages"); });
  artworkOpened = GalleryManager::OnArtworkOpened.Add([this](const std::string& name) { SetStartArtwork(name); });
  sceneLoading = GlobalSceneManager::OnLoadScene.Add([this](const std::string& name) { LoadScreen(name); });
}

// The handlers capture a bare this, so they must not outlive the enabled component; OnEnable adds
// them afresh.
void MyFireBase::OnDisable() {
  finishedImagesLoading.Reset();
  artworkOpened.Reset();
  sceneLoading.Reset();
}

bool MyFireBase::AnalyticsConsent() {
  int fallback = engine::Settings::GetBool("services.analytics", false) ? 1 : 0;
  return engine::PlayerPrefs::GetInt(MPConstants::AnalyticsConsent, fallback) != 0;
}

bool MyFireBase::AnalyticsOn() const { return analytics && analytics->Enabled(); }

void MyFireBase::SetAnalyticsConsent(bool on) {
  // Stored first, so a choice made before Awake still counts when Awake reads it.
  engine::PlayerPrefs::SetInt(MPConstants::AnalyticsConsent, on ? 1 : 0);
  if (!analytics) return;
  if (!on) {
    analytics->Discard();
    analytics->SetClientId("");
    // With the key gone, the next opt-in makes ClientId draw a new id instead of resuming the old
    // one.
    engine::PlayerPrefs::DeleteKey(MPConstants::AnalyticsClientId);
    engine::Log::Info("[Services] Usage statistics off: nothing more is sent");
    return;
  }
  analytics->SetClientId(ClientId());
  // Once the services run, events are taken from now on (a collector that does not
  // answer keeps them queued and retried); before that, Init's handshake turns them on.
  if (_isLoaded && HasServer()) analytics->SetEnabled(true);
}

void MyFireBase::StartPush() {
  // onMessage doubles as the started mark, so a second call does nothing. Both handlers are set
  // before Start so that the stream finds them in place.
  if (push->onMessage) return;
  push->onToken = [this](const std::string& token) { OnTokenReceived(token); };
  push->onMessage = [this](const engine::PushClient::Data& data) { OnMessageReceived(data); };
  push->Start();
}

void MyFireBase::Init() {
  // Offline, this returns with nothing changed, so a later call can try again; checking keeps a
  // second handshake from starting while one is pending.
  if (!analytics || _isLoaded || checking || !engine::Network::IsReachable()) return;
  bool hasServer = HasServer();
  if (!AnalyticsConsent() || !hasServer) {
    // No consent: the collector hears nothing, not even the handshake.
    if (hasServer) StartPush();
    // Loaded without a handshake: a player who agrees later gets events switched on directly by
    // SetAnalyticsConsent, provided there is a server.
    _isLoaded = true;
    return;
  }
  checking = true;
  // A weak reference, as the answer may come after this object is gone.
  engine::Ref<MyFireBase> self = GetRef<MyFireBase>();
  analytics->Handshake([self](const std::string& status) {
    if (MyFireBase* live = self.Get()) live->OnDependencyStatus(status);
  });
}

void MyFireBase::OnDependencyStatus(const std::string& status) {
  // Cleared for failures too, which lets Init be called again.
  checking = false;
  if (status != "Available") {
    engine::Log::Error(engine::Format(kDependencyError, status));
    return;
  }
  // The player may have withdrawn consent while the handshake was under way; the answer must not
  // switch events on then.
  if (_isLoaded || !AnalyticsConsent()) return;
  analytics->SetEnabled(true);
  StartPush();
  // Must come before SendEvent, which drops everything while this is false.
  _isLoaded = true;
  SendEvent("StartSession", "value", std::to_string(PlayerData::Instance().sessionCount));
}

void MyFireBase::SendEvent(const std::string& evName, const std::string& paramName, const std::string& paramValue) {
  if (!_isLoaded || !AnalyticsOn()) return;
  analytics->LogEvent(evName, {{paramName, paramValue}});
  if (EnableLog) engine::Log::Info(evName + "/" + paramValue);
}

void MyFireBase::SendEvent(const std::string& evName) {
  if (!_isLoaded || !AnalyticsOn()) return;
  analytics->LogEvent(evName);
  if (EnableLog) engine::Log::Info(evName);
}

void MyFireBase::SetStartArtwork(const std::string& artworkName) { SendEvent("level_start", "level_name", artworkName); }

void MyFireBase::SetCompletedArtwork(const std::string& artworkName) {
  SendEvent("level_end", "level_name", artworkName);
}

void MyFireBase::ShareArtwork(const std::string& artworkName) { SendEvent("share", "achievement_id", artworkName); }

void MyFireBase::LoadScreen(const std::string& screenName) { SendEvent("screen_view", "screen_name", screenName); }

void MyFireBase::OnTokenReceived(const std::string& token) { _myToken = token; }

void MyFireBase::OnMessageReceived(const std::map<std::string, std::string>& data) {
  if (data.empty() || !data.contains("Daily")) return;
  engine::Log::Info("[Services] Push message: the daily picture is out");
  GalleryManager::Instance()->ForceLoadDailyScreen();
  // "Notification" 0 means the player has notifications on.
  if (engine::ApplicationEvents::IsPaused() && engine::PlayerPrefs::GetInt(MPConstants::Notification, 0) == 0)
    engine::Notifications::Show(engine::Application::ProductName(), Tr("Today's daily picture is out. Come and colour it!"));
}

void MyFireBase::Update() {
  if (!analytics) return;
  analytics->Poll(engine::Time::UnscaledTimeSinceStart());
  if (_isLoaded) push->Poll();
}

void MyFireBase::OnDestroy() {
  // Null in a duplicate. The handlers hold a bare this and are cleared so that none can call into
  // the destroyed object.
  if (push) {
    push->Stop();
    push->onToken = nullptr;
    push->onMessage = nullptr;
  }
}
