/*
 * Takes a secret key from the first line of a file, or checks one obtained elsewhere, and accepts
 * it only when it is long enough. Read looks at the file's type and mode before it opens the file
 * and ends with Check, so both sources obey one length rule.
 */
#include "tools/catalogue-server/admin_key_file.h"

#include <sys/stat.h>

#include <fstream>

namespace catalogue {

bool AdminKeyFile::Check(const std::string& key, const std::string& source, std::string& error) {
  if (key.size() >= kMinimumLength) return true;
  error = "the admin key in " + source + " is shorter than " + std::to_string(kMinimumLength) +
          " characters (make one with: openssl rand -hex 32)";
  return false;
}

bool AdminKeyFile::Read(const std::string& path, std::string& key, std::string& error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "cannot read the admin key file " + path;
    return false;
  }
  // A single group or other bit refuses the file: 0640 fails on the group's read bit, while 0600
  // and 0400 pass.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    error = "the admin key file " + path + " may be read or changed by other users: it must be mode 0600 (chmod 600 " +
            path + ")";
    return false;
  }
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) {
    error = "no key in the admin key file " + path;
    return false;
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  if (!Check(line, path, error)) return false;
  // The caller's key is written only here, so a refusal leaves it as it was.
  key = std::move(line);
  return true;
}

}  // namespace catalogue
