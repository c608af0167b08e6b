// The server's settings from a config file and the command line. The file holds the
// command line's long options without their dashes, one "name = value" a line (a flag
// is "name = true"), '#' starting a comment; the command line wins over the file.
#pragma once

#include <string>
#include <vector>

#include "tools/catalogue-server/catalogue_server.h"

namespace catalogue {

struct ServerConfig {
  CatalogueServer::Options options;
  std::string adminKeyFile;
  bool quiet = false;
  // The other modes of the program.
  std::string eventsSummary;
  bool pushMode = false;
  std::string pushData, pushServer, pushCa;
  std::string exportFolder;

  // Fills the settings from argv (and the file named by --config). False with error
  // filled on an unknown option, a missing or bad value, or an unreadable file.
  bool Parse(const std::vector<std::string>& arguments, std::string& error);
  // The option names, for the usage text.
  static std::string Names();

 private:
  bool Apply(const std::string& name, const std::string* value, const std::string& where, std::string& error);
  bool ReadFile(const std::string& path, std::string& error);
};

}  // namespace catalogue
