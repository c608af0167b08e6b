#pragma once

#include <string>
#include <string_view>

#include "app/catalogue/CatalogueSource.h"
#include "engine/core/settings.h"

// Constants of the game: preference keys (and the catalogue's query words).
class MPConstants {
 public:
  // Preference keys.
  static constexpr std::string_view PlayerData = "PlayerData";
  static constexpr std::string_view DailySaves = "DailySaves";
  static constexpr std::string_view RateTime = "RateTime";
  static constexpr std::string_view Notification = "Notification";
  static constexpr std::string_view AutoColor = "AutoColor";
  // This installation's id towards the analytics collector (made on first use).
  static constexpr std::string_view AnalyticsClientId = "AnalyticsClientId";
  // The player's "Send anonymous usage statistics" choice (1 on, 0 off; absent: the
  // setting services.analytics).
  static constexpr std::string_view AnalyticsConsent = "AnalyticsConsent";
  static constexpr std::string_view LastModifiedFile = "LastModifiedFile";

  // Catalogue query words, appended to BASEURL(); {0} is the category id.
  static constexpr std::string_view k_LATEST = "latest";
  static constexpr std::string_view k_DAILY = "latest_daily";
  static constexpr std::string_view k_FREESTYLE = "freestyle";
  static constexpr std::string_view k_CATEGORYLIST_Basic = "cat_list";
  static constexpr std::string_view k_CATEGORYLIST_Freestyle = "freestyle_cat_list";
  static constexpr std::string_view k_CATEGORYLIST_Story = "story_cat_list";
  static constexpr std::string_view K_ARTSBYCATEGORYID = "cat_id={0}";
  static constexpr std::string_view K_ARTSBYFREESTALECATEGORYID = "freestyle_cat_id={0}";
  static constexpr std::string_view K_ARTSBYSTORYCATEGORYID = "story_cat_id={0}";

  // Selects the second catalogue server; nothing in the game sets it.
  static inline bool FOR_TESTING = false;

  // "https://" + host + path of the catalogue server. Hosts and paths are settings
  // (docs/settings.md): catalogue.host (through CatalogueSource: without a host, the
  // installed catalogue's address), catalogue.path, and for FOR_TESTING
  // catalogue.testHost, catalogue.testPath.
  static std::string BASEURL() {
    if (FOR_TESTING)
      return "https://" + engine::Settings::GetString("catalogue.testHost", "127.0.0.1:8443") +
             engine::Settings::GetString("catalogue.testPath", "/catalogue-test/api.php?");
    return "https://" + CatalogueSource::Host() +
           engine::Settings::GetString("catalogue.path", "/catalogue/api.php?");
  }
};
