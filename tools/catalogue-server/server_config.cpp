/*
 * Turns the command line and config files into the server's options, with one table of settings
 * serving both. Parse reads the config files first and the other arguments after them; both routes
 * end in Apply, which looks the name up and runs that setting's function to check and store the
 * value. Reading stops at the first error. A refused value may already have been stored by then,
 * so a config must not be used after Parse, ReadFile or Apply has returned false.
 */
#include "tools/catalogue-server/server_config.h"

#include <fstream>
#include <functional>
#include <map>

#include "tools/catalogue-server/events_address.h"
#include "tools/catalogue-server/public_address.h"
#include "tools/catalogue-server/push_bus_address.h"

namespace catalogue {
namespace {

using Options = CatalogueServer::Options;

// One option: apply checks the text, writes it into the config and returns false when the value is
// not acceptable.
struct Setting {
  bool flag;  // takes no value on the command line
  std::function<bool(ServerConfig&, const std::string&)> apply;
};

bool ToNumber(const std::string& text, double& out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    // std::stod stops at the first character it cannot use, so the count must cover the whole
    // text: "80x" uses 2 of 3 characters and is refused. It throws when there is no number or the
    // number is out of range, hence the catch.
    return used == text.size();
  } catch (...) {
    return false;
  }
}

template <class T>
Setting Number(T Options::*field, double low, double high) {
  return {false, [=](ServerConfig& config, const std::string& value) {
            double number;
            // Both bounds are allowed, and they are tested on the double before the conversion:
            // 70000 for the port is refused, not cut down to fit. An integer field drops the
            // fraction, so 8.9 threads become 8.
            if (!ToNumber(value, number) || number < low || number > high) return false;
            config.options.*field = static_cast<T>(number);
            return true;
          }};
}

Setting Text(std::string Options::*field) {
  return {false, [=](ServerConfig& config, const std::string& value) {
            config.options.*field = value;
            return !value.empty();
          }};
}

Setting Path(std::string Options::*field) {
  return {false, [=](ServerConfig& config, const std::string& value) {
            // Stored before it is checked, as in Text; the test on the first character needs the
            // emptiness test in front of it.
            config.options.*field = value;
            return !value.empty() && value[0] == '/';
          }};
}

bool ToFlag(const std::string& value, bool& out) {
  // Only these exact lower-case spellings count; for anything else out keeps its value.
  if (value == "true" || value == "yes" || value == "1") out = true;
  else if (value == "false" || value == "no" || value == "0") out = false;
  else return false;
  return true;
}

Setting Flag(bool Options::*field) {
  // Being a flag, the option takes no following argument on the command line and its presence
  // means true. A config file can also give it a value, such as "watch = false".
  return {true, [=](ServerConfig& config, const std::string& value) { return ToFlag(value, config.options.*field); }};
}

// Built on the first call and shared from then on. A new option needs only an entry here to work
// in both the command line and the config file and to be listed by Names. "push" accepts an empty
// value, unlike the other text settings, and sets pushMode so that empty data still counts as a
// request to push.
const std::map<std::string, Setting>& Settings() {
  static const std::map<std::string, Setting> settings = {
      {"catalogue", Text(&Options::catalogueFolder)},
      {"cert", Text(&Options::certificateFile)},
      {"key", Text(&Options::keyFile)},
      {"host", Text(&Options::host)},
      {"port", Number(&Options::port, 0, 65535)},
      {"events-db", {false, [](ServerConfig& c, const std::string& v) {
         c.options.eventsDatabase = v;
         // A value that IsPostgres does not recognise only has to be non-empty; a PostgreSQL
         // address must also pass its own check.
         return !v.empty() && (!EventsAddress::IsPostgres(v) || EventsAddress::Check(v));
       }}},
      {"events-retention-days", Number(&Options::eventsRetentionDays, 0, 100000)},
      {"events-queue", Number(&Options::eventsQueueEvents, 25, 1e8)},
      {"collect-path", Path(&Options::collectPath)},
      {"push-path", Path(&Options::pushPath)},
      {"admin-path", Path(&Options::adminPushPath)},
      {"admin-key-file", {false, [](ServerConfig& c, const std::string& v) { c.adminKeyFile = v; return !v.empty(); }}},
      {"test-hooks", Flag(&Options::testHooks)},
      {"quiet", {true, [](ServerConfig& c, const std::string& v) { return ToFlag(v, c.quiet); }}},
      {"plain-http", Flag(&Options::plainHttp)},
      {"behind-proxy", Flag(&Options::behindProxy)},
      {"watch", Flag(&Options::watchCatalogue)},
      {"threads", Number(&Options::threads, 0, 256)},
      {"max-connections", Number(&Options::maxConnections, 1, 10000000)},
      {"max-streams", Number(&Options::maxStreams, 0, 10000000)},
      {"max-header-bytes", Number(&Options::maxHeaderBytes, 1024, 1 << 20)},
      {"max-body-bytes", Number(&Options::maxBodyBytes, 1024, 1 << 30)},
      {"handshake-timeout", Number(&Options::handshakeSeconds, 0.1, 3600)},
      {"request-timeout", Number(&Options::requestSeconds, 0.1, 3600)},
      {"idle-timeout", Number(&Options::idleSeconds, 0.1, 3600)},
      {"write-timeout", Number(&Options::writeSeconds, 0.1, 3600)},
      {"heartbeat", Number(&Options::keepAliveSeconds, 0.05, 3600)},
      {"admin-rate", Number(&Options::adminPerSecond, 0, 1e6)},
      {"admin-burst", Number(&Options::adminBurst, 1, 1e6)},
      {"collect-rate", Number(&Options::collectPerSecond, 0, 1e6)},
      {"collect-burst", Number(&Options::collectBurst, 1, 1e6)},
      {"stream-queue-messages", Number(&Options::streamQueueMessages, 1, 1e6)},
      {"stream-queue-bytes", Number(&Options::streamQueueBytes, 1024, 1 << 30)},
      {"files-cache-control", Text(&Options::filesCacheControl)},
      {"answers-cache-control", Text(&Options::answersCacheControl)},
      {"gzip-level", Number(&Options::gzipLevel, 1, 9)},
      {"brotli-quality", Number(&Options::brotliQuality, 0, 11)},
      {"public-base-url", {false, [](ServerConfig& c, const std::string& v) {
         // Normalize writes the option itself, so what is stored ends in exactly one slash however
         // it was typed.
         return PublicAddress::Normalize(v, c.options.publicBaseUrl);
       }}},
      {"push-bus", {false, [](ServerConfig& c, const std::string& v) {
         c.options.pushBus = v;
         return PushBusAddress::Check(v);
       }}},
      {"export", {false, [](ServerConfig& c, const std::string& v) { c.exportFolder = v; return !v.empty(); }}},
      {"events", {false, [](ServerConfig& c, const std::string& v) { c.eventsSummary = v; return !v.empty(); }}},
      {"push", {false, [](ServerConfig& c, const std::string& v) { c.pushMode = true; c.pushData = v; return true; }}},
      {"server", {false, [](ServerConfig& c, const std::string& v) { c.pushServer = v; return !v.empty(); }}},
      {"ca", {false, [](ServerConfig& c, const std::string& v) { c.pushCa = v; return !v.empty(); }}},
  };
  return settings;
}

std::string Trim(std::string text) {
  size_t start = text.find_first_not_of(" \t\r");
  if (start == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(start, end - start + 1);
}

}  // namespace

std::string ServerConfig::Names() {
  std::string names;
  // The map keeps its keys sorted, so the list is alphabetical. "--config" is missing from it,
  // because Parse handles that option outside the table.
  for (const auto& [name, setting] : Settings()) names += (names.empty() ? "--" : " --") + name;
  return names;
}

// A null value means that none was given, which only a flag accepts; it then counts as "true". The
// where text goes in front of each error: ReadFile passes the file and line, Parse an empty
// string.
bool ServerConfig::Apply(const std::string& name, const std::string* value, const std::string& where,
                         std::string& error) {
  auto it = Settings().find(name);
  if (it == Settings().end()) {
    error = where + "unknown option " + name;
    return false;
  }
  static const std::string yes = "true";
  if (!value && !it->second.flag) {
    error = where + name + " needs a value";
    return false;
  }
  if (!it->second.apply(*this, value ? *value : yes)) {
    error = where + "bad value for " + name;  // the value is not repeated: it may be a path or a secret
    return false;
  }
  return true;
}

bool ServerConfig::ReadFile(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the config file " + path;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // A # starts a comment anywhere on the line, so a value cannot contain one. "port = 8443 #
    // main" leaves the name "port" and the value "8443".
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    line = Trim(line);
    if (line.empty()) continue;
    size_t eq = line.find('=');
    std::string name = Trim(line.substr(0, eq));
    // Only the first equals sign splits, so a value may contain more of them. A name alone means
    // "true", which is how a flag is switched on in a file.
    std::string value = eq == std::string::npos ? "true" : Trim(line.substr(eq + 1));
    if (!Apply(name, &value, path + ":" + std::to_string(number) + ": ", error)) return false;
  }
  return true;
}

bool ServerConfig::Parse(const std::vector<std::string>& arguments, std::string& error) {
  // The file first, so that every option given on the command line replaces its value.
  for (size_t i = 0; i < arguments.size(); ++i) {
    // Several files may be given; they are read in order, and a later one replaces the values of
    // an earlier one. Inside a file "config" is an unknown option, so files cannot include each
    // other.
    if (arguments[i] != "--config") continue;
    if (i + 1 >= arguments.size()) {
      error = "--config needs a file";
      return false;
    }
    if (!ReadFile(arguments[i + 1], error)) return false;
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--config") {
      // Skips the file's name too, which the first pass has already used.
      ++i;
      continue;
    }
    if (argument.rfind("--", 0) != 0) {
      error = "unexpected argument " + argument;
      return false;
    }
    std::string name = argument.substr(2);
    auto it = Settings().find(name);
    const std::string* value = nullptr;
    // The next argument is taken as the value even if it starts with dashes. For an unknown name,
    // or when nothing follows, the value stays null and Apply words the error.
    if (it != Settings().end() && !it->second.flag && i + 1 < arguments.size()) value = &arguments[++i];
    if (!Apply(name, value, "", error)) return false;
  }
  return true;
}

}  // namespace catalogue
