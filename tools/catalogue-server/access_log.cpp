/*
 * Turns one request into one line of JSON. Line puts the fields together, using IsoTime for a UTC
 * time with milliseconds and LoggedPath for a shortened path, and adds a problem only when there
 * is one. Nothing is kept between calls.
 */
#include "tools/catalogue-server/access_log.h"

#include <ctime>

#include <nlohmann/json.hpp>

namespace catalogue {
namespace {

constexpr size_t kMaxLoggedPath = 512;

std::string IsoTime(std::chrono::system_clock::time_point time) {
  auto since = time.time_since_epoch();
  std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  int millis = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
  return text;
}

}  // namespace

std::string AccessLog::LoggedPath(std::string_view target) {
  size_t mark = target.find('?');
  std::string_view path = target.substr(0, mark);
  // Only these two addresses keep their query; elsewhere /a?x=1 is logged as /a.
  bool publicQuery = path == "/catalogue/api.php" || path == "/catalogue-test/api.php";
  std::string logged(publicQuery ? target : path);
  // Cuts by bytes, so it can split a character; the replacing error handler in Line copes with the
  // broken end.
  if (logged.size() > kMaxLoggedPath) logged = logged.substr(0, kMaxLoggedPath) + "...";
  return logged;
}

std::string AccessLog::Line(const Entry& entry) {
  // Time is cut to whole microseconds, then shown in milliseconds: 0.0123456 s gives 12.345.
  nlohmann::ordered_json line = {{"time", IsoTime(entry.time)},
                         {"client", entry.client},
                         {"method", entry.method},
                         {"path", LoggedPath(entry.target)},
                         {"status", entry.status},
                         {"bytes", entry.bytes},
                         {"ms", static_cast<double>(static_cast<long long>(entry.seconds * 1e6)) / 1000.0}};
  if (!entry.problem.empty()) line["problem"] = entry.problem;
  // Bytes that are not UTF-8 become U+FFFD instead of failing the line.
  return line.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace catalogue
