// An events database address: a PostgreSQL URI (postgresql://[USER[:PASSWORD]@]HOST[:PORT]
// /DBNAME[?NAME=VALUE&...]) or, for anything else, the path of an SQLite file. The URI
// is checked whole before anything connects, and any line that names it shows it with
// the password masked.
#pragma once

#include <string>
#include <string_view>

namespace catalogue {

class EventsAddress {
 public:
  // Whether the address names a PostgreSQL server (its scheme), well formed or not.
  static bool IsPostgres(std::string_view address);
  // True for a PostgreSQL URI with a host (name, IPv4 or bracketed IPv6), an optional
  // port 1 to 65535, a database name and optional NAME=VALUE parameters.
  static bool Check(std::string_view address);
  // The address as it may be logged: a password in it becomes "***".
  static std::string Masked(std::string_view address);
};

}  // namespace catalogue
