/*
 * Holds a fixed table of named palettes and derives further colours from them. Blending and
 * shading both go to CIELAB, change the coordinates there and convert back. A ramp is a chain of
 * blends between neighbouring stops, so it passes through the stops only where a sample falls on
 * one. Nothing here draws random numbers or changes after the table is built.
 */
#include "tools/artwork-generator/palette_library.h"

#include <algorithm>
#include <cmath>

#include "app/artwork-maker/lab_color.h"

namespace artgen {

// Text that does not parse gives grey instead of an error, so a mistyped entry in the table shows
// up as a grey area in the picture.
engine::Color PaletteLibrary::Hex(const char* text) {
  return engine::Color::TryParseHtmlString(text).value_or(engine::Color::Grey());
}

const std::vector<NamedPalette>& PaletteLibrary::All() {
  // Built once, on the first call, and kept for the life of the program, so references to it stay
  // valid. ByIndex wraps round the table's length, so adding or moving a palette changes which one
  // an index gets.
  static const std::vector<NamedPalette> palettes = [] {
    auto make = [](const char* name, std::initializer_list<const char*> hex) {
      NamedPalette p;
      p.name = name;
      for (const char* h : hex) p.colors.push_back(Hex(h));
      return p;
    };
    return std::vector<NamedPalette>{
        make("sunset", {"#2E1F47", "#5B2A6E", "#A23B72", "#E0525E", "#F28C4A", "#F7C45E", "#FCE8A8"}),
        make("ocean", {"#0B2545", "#13315C", "#1F5F8B", "#3A8FB7", "#7CC6D6", "#BDE4E8", "#F2E9D8"}),
        make("forest", {"#1B3A2B", "#2F5D3A", "#4F7D44", "#8DAA5B", "#C9C77A", "#E8D9A8", "#7A4E2D"}),
        make("autumn", {"#5C2018", "#9E3B1E", "#D2642A", "#E99B3F", "#F2C36B", "#8C7A3C", "#4A3B2A"}),
        make("jewel", {"#1A1F4B", "#2E3F8F", "#1E7F8C", "#2FA36B", "#E6B422", "#D1495B", "#7B2D74"}),
        make("pastel", {"#CDB4DB", "#F4B6C2", "#E8C7B0", "#F7D8A8", "#FFF1B5", "#C8E6C9", "#B3D9F2"}),
        make("nordic", {"#2B3A4A", "#4E6E81", "#8AA9B8", "#D9E4E8", "#E9D8C4", "#C8A27A", "#8C5A3C"}),
        make("desert", {"#6B3E26", "#A8633A", "#D9955B", "#EDC28B", "#F6E3B4", "#8AA39B", "#4E6E6B"}),
        make("berry", {"#3D1A3A", "#6E2A5E", "#A3376E", "#D85C8A", "#F29CB2", "#F8D3DC", "#5E8C61"}),
        make("citrus", {"#1F4E3D", "#3C8D5F", "#9CC64B", "#F2E05C", "#F7A93B", "#E9663F", "#FFF6D6"}),
        make("lagoon", {"#073B4C", "#118AB2", "#06D6A0", "#FFD166", "#EF476F", "#F8F4E3", "#5C4D7D"}),
        make("provence", {"#3E2F5B", "#6B5CA5", "#9D8FD0", "#D4C4F0", "#F3E1B6", "#E3A857", "#7E9C5A"}),
        make("terracotta", {"#3B2C35", "#7A3E3A", "#C0653F", "#E39B6B", "#F1CFA5", "#7F9C8C", "#3F6B6E"}),
        make("midnight", {"#0D1B2A", "#1B263B", "#415A77", "#778DA9", "#E0E1DD", "#F4C95D", "#C1666B"}),
        make("spring", {"#2D6A4F", "#52B788", "#B7E4C7", "#FFE5EC", "#FFB3C6", "#FB6F92", "#FFD166"}),
        make("coral", {"#264653", "#2A9D8F", "#8AB17D", "#E9C46A", "#F4A261", "#E76F51", "#F6EEE0"}),
    };
  }();
  return palettes;
}

engine::Color PaletteLibrary::Mix(const engine::Color& a, const engine::Color& b, double t) {
  artwork::LabColor x = artwork::LabColor::FromColor(a), y = artwork::LabColor::FromColor(b);
  artwork::LabColor m{x.l + (y.l - x.l) * t, x.a + (y.a - x.a) * t, x.b + (y.b - x.b) * t};
  return m.ToColor();
}

engine::Color PaletteLibrary::Shade(const engine::Color& c, double amount) {
  artwork::LabColor x = artwork::LabColor::FromColor(c);
  // Only lightness moves. The clamp stops highlights short of white and shadows short of black: 92
  // raised by 8 becomes 97, not 100.
  x.l = std::clamp(x.l + amount, 4.0, 97.0);
  return x.ToColor();
}

std::vector<engine::Color> PaletteLibrary::Ramp(const std::vector<engine::Color>& stops, int count) {
  std::vector<engine::Color> out;
  if (stops.empty() || count <= 0) return out;
  // Both cases must leave before the loop: one colour would divide by count - 1 = 0, and one stop
  // would make stops.size() - 2 wrap round.
  if (stops.size() == 1 || count == 1) return std::vector<engine::Color>(static_cast<size_t>(count), stops[0]);
  for (int i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / (count - 1) * static_cast<double>(stops.size() - 1);
    // The last sample lands exactly on the last stop, where k + 1 would be out of range, so k is
    // held one lower and the fraction becomes 1. With 5 stops and 6 colours, i = 2 gives t = 1.6,
    // a mix of stops 1 and 2, and i = 5 gives t = 4, k = 3.
    size_t k = std::min(static_cast<size_t>(t), stops.size() - 2);
    out.push_back(Mix(stops[k], stops[k + 1], t - static_cast<double>(k)));
  }
  return out;
}

}  // namespace artgen
