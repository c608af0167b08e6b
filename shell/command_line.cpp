/*
 * Turns the program's arguments into a CommandLine, reading them once from left to right, and
 * supplies the help text. Parse stops at the first bad argument, puts one line in error and
 * returns nullopt, which main prints before leaving with exit code 2. Values are checked for their
 * form here, while paths and names pass through as given. Rules that involve several options wait
 * until the whole list is read.
 */
#include "shell/command_line.h"

#include <charconv>

namespace shell {
namespace {

// Splits at the first 'x': "1080x1920" gives 1080 and 1920, while "10x20x30" fails because the
// second part, "20x30", is not a whole number. On failure w or h may already be written, which is
// harmless only because Parse then discards the whole CommandLine.
bool ParseScreen(const std::string& text, int& w, int& h) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto parse = [](std::string_view s, int& out) {
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops quietly at the first character it cannot use, so the end check is what
    // refuses "1080px". It also reads a minus sign, hence the lower bound; zero must be refused
    // because main takes it as "no size given".
    return error == std::errc() && end == s.data() + s.size() && out > 0 && out <= 16384;
  };
  // When 'x' is the last character, x + 1 equals the length, which substr allows; the empty part
  // then fails in from_chars.
  return parse(std::string_view(text).substr(0, x), w) && parse(std::string_view(text).substr(x + 1), h);
}

}  // namespace

// An option given twice keeps its last value. --help does not end the reading, so an unknown
// option after it is still an error.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like: "--script --headless" sets the script path
    // to "--headless" and leaves headless off. It moves the loop's own i, so the loop's increment
    // then steps past the value.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") cl.help = true;
    else if (a == "--version") cl.version = true;
    else if (a == "--catalogue-host") { if (!value(cl.catalogueHost)) return std::nullopt; }
    else if (a == "--headless") cl.headless = true;
    else if (a == "--script") { if (!value(cl.scriptPath)) return std::nullopt; }
    else if (a == "--data-dir") { if (!value(cl.dataDir)) return std::nullopt; }
    else if (a == "--config-dir") { if (!value(cl.configDir)) return std::nullopt; }
    else if (a == "--settings") { if (!value(cl.settingsPath)) return std::nullopt; }
    else if (a == "--model") { if (!value(cl.model)) return std::nullopt; }
    else if (a == "--open") { if (!value(cl.open)) return std::nullopt; }
    else if (a == "--export-works") { if (!value(cl.exportWorks)) return std::nullopt; }
    else if (a == "--import-works") { if (!value(cl.importWorks)) return std::nullopt; }
    else if (a == "--locale") { if (!value(cl.locale)) return std::nullopt; }
    else if (a == "--import") { if (!value(cl.importFile)) return std::nullopt; }
    else if (a == "--device") {
      if (!value(cl.device)) return std::nullopt;
      if (cl.device != "phone" && cl.device != "tablet" && cl.device != "desktop") {
        error = "--device must be phone, tablet or desktop";
        return std::nullopt;
      }
    } else if (a == "--screen") {
      if (!value(v)) return std::nullopt;
      if (!ParseScreen(v, cl.screenWidth, cl.screenHeight)) {
        error = "--screen takes WIDTHxHEIGHT in pixels, for example 1080x1920";
        return std::nullopt;
      }
    } else if (a == "--open-latest") {
      if (!value(v)) return std::nullopt;
      auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), cl.openLatest);
      // "12a" stops before the 'a' and is refused. A negative number has to be refused too, as -1
      // is the field's default for no request.
      if (err != std::errc() || end != v.data() + v.size() || cl.openLatest < 0) {
        error = "--open-latest takes a non-negative index";
        return std::nullopt;
      }
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      // Reading into an unsigned makes from_chars reject "-1" by itself, so no sign check is
      // needed.
      unsigned startValue = 0;
      auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), startValue);
      if (err != std::errc() || end != v.data() + v.size()) {
        error = "--seed takes a non-negative integer";
        return std::nullopt;
      }
      // The optional keeps "--seed 0" apart from no seed at all.
      cl.randomStart = startValue;
    } else {
      error = "unknown option " + a + " (see --help)";
      return std::nullopt;
    }
  }
  // Checked after the loop, so --script may come before or after --headless. Help and version are
  // exempt because main answers them before any mode runs.
  if (cl.headless && cl.scriptPath.empty() && !cl.help && !cl.version) {
    error = "--headless needs --script FILE";
    return std::nullopt;
  }
  return cl;
}

std::string CommandLine::HelpText() {
  return R"(numbrush: a paint-by-number colouring game

usage: numbrush [options]
       numbrush --headless --script FILE [options]

  --headless            run without a display (needs --script)
  --script FILE         run a script, one command per line (wait, frames, log, quit, ...)
  --data-dir DIR        the data folder itself (default: $XDG_DATA_HOME/numbrush)
  --config-dir DIR      the folder of the preference store
                        (default: DIR/config with --data-dir, else $XDG_CONFIG_HOME/numbrush)
  --settings FILE       a JSON settings file
  --catalogue-host HOST[:PORT]
                        read the catalogue from this HTTPS server (default: the setting
                        catalogue.host, else the catalogue installed with the game, offline)
  --screen WxH          screen size in pixels (headless default 1080x1920)
  --device KIND         phone, tablet or desktop (what the device detection reads)
  --model NAME          the device model name
  --locale TAG          language and date formats (fr-FR, ar, de_DE.UTF-8), above
                        LC_ALL, LC_MESSAGES / LC_TIME, LANG and the setting locale
  --seed N              start value of the uniform random draws (repeatable runs)
  --open FILE           open a local artwork file at start
  --import FILE         import a picture (PNG, JPEG, WebP) or an SVG drawing into My pictures
  --open-latest N       open the N-th artwork of the catalogue's latest list at start
                        (downloaded from the catalogue server; --open FILE is the fallback)
  --export-works FILE   write every work (progress, freestyle works, SVG copies,
                        previews, player record, daily saves) into a backup FILE; exit
  --import-works FILE   restore a backup FILE by merging it into the works; exit
  --version             the game's version
  --help                this text
)";
}

}  // namespace shell
