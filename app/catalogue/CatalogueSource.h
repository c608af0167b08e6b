#pragma once

#include <optional>
#include <string>
#include <string_view>

class CatalogueFolder;

// Where the catalogue comes from. With a host configured (setting "catalogue.host",
// NUMBRUSH_CATALOGUE_HOST, --catalogue-host) the queries go to it over HTTPS. Without
// one the game plays the catalogue installed with it: queries and file addresses go to
// kEmbeddedHost, a name that never resolves (.invalid), and the request service answers
// them in process from CatalogueFolder, online or not. So the answers, records and
// addresses above the request service are the same for both sources.
class CatalogueSource {
 public:
  static constexpr std::string_view kEmbeddedHost = "catalogue.numbrush.invalid";

  // The host the catalogue queries go to: the configured one when it is a host name
  // (with an optional port), else kEmbeddedHost. A configured value that is not a host
  // name logs one error line (once per value) and the installed catalogue is played.
  // "catalogue.embedded" = false keeps the old default host 127.0.0.1:8443 instead.
  static std::string Host();
  static bool IsEmbedded() { return Host() == kEmbeddedHost; }
  // Whether the catalogue can be read now: always for the embedded one, else when the
  // device reports a connection (the browse screens' "no internet" state).
  static bool IsAvailable();
  // "embedded" or the host (dump-state's catalogueSource).
  static std::string Describe();
  // Whether text is host[:port]: a DNS name or IPv4 address (or [IPv6]), port 1 to 65535.
  static bool IsValidHost(std::string_view text);

  // Whether url is an address of the embedded source.
  static bool IsEmbeddedAddress(std::string_view url);
  // The embedded source's answer to url: a query's JSON or a file's bytes; nullopt for an
  // unknown query, a file that is not in the catalogue, or a damaged catalogue.
  static std::optional<std::string> Fetch(std::string_view url);
  // The installed catalogue (AssetsPath()/catalogue), read on first use; null when it
  // cannot be read, with one error line naming the problem.
  static const CatalogueFolder* Catalogue();
  // Forgets the loaded catalogue (tests point the assets elsewhere).
  static void Reset();
  // The address files are served under ("https://catalogue.numbrush.invalid/catalogue/files/").
  static std::string FileBase();
};
