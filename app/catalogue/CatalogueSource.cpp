/*
 * Decides which host the catalogue comes from and plays the installed one for addresses on the
 * embedded host. Host takes a valid configured name first, then the embedded setting. Fetch
 * handles embedded addresses by loading the installed folder on first use, then reading a file or
 * answering a query from it. Answers carry file addresses built by FileBase, which uses the same
 * host and path that Fetch recognises, so those addresses lead back here.
 */
#include "app/catalogue/CatalogueSource.h"

#include <charconv>
#include <memory>

#include "app/catalogue/CatalogueFolder.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/net/network.h"

namespace {

constexpr std::string_view kFilesPath = "/catalogue/files/";

// The flag tells "not loaded yet" from "loading failed"; the pointer is null in both cases.
struct LoadedCatalogue {
  bool tried = false;
  std::unique_ptr<CatalogueFolder> catalogue;
};

LoadedCatalogue& Loaded() {
  static LoadedCatalogue loaded;
  return loaded;
}

bool IsHostName(std::string_view name) {
  if (name.empty() || name.size() > 253) return false;
  size_t label = 0;
  // Runs one step past the end so that the last label is closed by the same branch as the others.
  // An empty label, as in "a..b" or "a.", is refused.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '.') {
      if (label == 0 || label > 63) return false;
      // Needs the length test above, which ensures the label has at least one character. For
      // "my-host.com" at the first dot, i and label are both 7, so the characters looked at are 6
      // and 0.
      if (name[i - 1] == '-' || name[i - label] == '-') return false;
      label = 0;
      continue;
    }
    char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
    ++label;
  }
  return true;
}

// Tests length, characters and the presence of a colon, not how the groups are arranged.
bool IsIpv6Literal(std::string_view text) {
  if (text.size() < 2 || text.size() > 47) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'))
      return false;
  return text.find(':') != std::string_view::npos;
}

}  // namespace

bool CatalogueSource::IsValidHost(std::string_view text) {
  std::string_view host = text, port;
  // Colons inside the brackets belong to the address, so a port is looked for after the closing
  // bracket only.
  if (text.starts_with('[')) {
    size_t close = text.find(']');
    if (close == std::string_view::npos || !IsIpv6Literal(text.substr(1, close - 1))) return false;
    std::string_view rest = text.substr(close + 1);
    if (rest.empty()) return true;
    if (rest[0] != ':') return false;
    port = rest.substr(1);
    if (port.empty()) return false;
  } else {
    // Splits at the last colon. In "a:b:80" the host part is "a:b", which IsHostName refuses, so
    // an IPv6 address has to be in brackets.
    if (size_t colon = text.rfind(':'); colon != std::string_view::npos) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (!IsHostName(host)) return false;
  }
  if (port.empty()) return true;
  unsigned value = 0;
  auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The whole port must be consumed, so "80x" fails. Signs and overflowing numbers fail too, and 0
  // and 65536 fall outside the range.
  return error == std::errc() && end == port.data() + port.size() && value >= 1 && value <= 65535;
}

std::string CatalogueSource::Host() {
  std::optional<std::string> configured = engine::Settings::Find("catalogue.host");
  if (configured && !configured->empty()) {
    if (IsValidHost(*configured)) return *configured;
    static std::string reported;
    // Host runs again for many calls, so the last bad value is remembered and logged once until it
    // changes.
    if (reported != *configured) {
      reported = *configured;
      engine::Log::Error("[Catalogue] The catalogue host \"" + *configured +
                         "\" is not a host name (HOST or HOST:PORT); playing the installed catalogue");
    }
    return std::string(kEmbeddedHost);
  }
  if (!engine::Settings::GetBool("catalogue.embedded", true)) return "127.0.0.1:8443";
  return std::string(kEmbeddedHost);
}

bool CatalogueSource::IsAvailable() { return IsEmbedded() || engine::Network::IsReachable(); }

std::string CatalogueSource::Describe() {
  std::string host = Host();
  return host == kEmbeddedHost ? "embedded" : host;
}

std::string CatalogueSource::FileBase() { return "https://" + std::string(kEmbeddedHost) + std::string(kFilesPath); }

bool CatalogueSource::IsEmbeddedAddress(std::string_view url) {
  for (std::string_view scheme : {"https://", "http://"})
    if (url.starts_with(scheme)) {
      std::string_view rest = url.substr(scheme.size());
      // The name must be followed by a slash or the end. A longer host that begins with the same
      // letters does not match, nor does one with a port.
      return rest.starts_with(kEmbeddedHost) &&
             (rest.size() == kEmbeddedHost.size() || rest[kEmbeddedHost.size()] == '/');
    }
  return false;
}

std::optional<std::string> CatalogueSource::Fetch(std::string_view url) {
  if (!IsEmbeddedAddress(url)) return std::nullopt;
  const CatalogueFolder* catalogue = Catalogue();
  if (!catalogue) return std::nullopt;
  // IsEmbeddedAddress has placed the host right after the scheme, so find stops there even if the
  // name appears again later.
  std::string_view path = url.substr(url.find(kEmbeddedHost) + kEmbeddedHost.size());
  if (path.starts_with(kFilesPath)) return catalogue->ReadFile(path.substr(kFilesPath.size()));
  // Queries: "<catalogue.path><query>", the path ending in "api.php?".
  size_t question = path.find('?');
  if (question == std::string_view::npos || !path.substr(0, question).ends_with("api.php")) return std::nullopt;
  return catalogue->Answer(path.substr(question + 1), FileBase());
}

const CatalogueFolder* CatalogueSource::Catalogue() {
  LoadedCatalogue& loaded = Loaded();
  if (!loaded.tried) {
    // Set before loading, so a failed load is logged once and not repeated until Reset.
    loaded.tried = true;
    std::string error;
    std::string folder = engine::Application::AssetsPath() + "/catalogue";
    if (auto catalogue = CatalogueFolder::Load(folder, error))
      loaded.catalogue = std::make_unique<CatalogueFolder>(std::move(*catalogue));
    else
      engine::Log::Error("[Catalogue] The installed catalogue cannot be played: " + error);
  }
  return loaded.catalogue.get();
}

// Destroys the loaded catalogue, so a pointer got earlier from Catalogue must not be used after
// this. The next call to Catalogue loads the folder again.
void CatalogueSource::Reset() { Loaded() = LoadedCatalogue(); }
