#include "engine/ui/detail/text_runs.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>

#include "engine/ui/font.h"

namespace engine::ui::detail {
namespace {

// Code points drawn without shaping: nothing joins, reorders or stacks among them.
bool IsSimple(char32_t c) {
  return c < 0x0300 || (c >= 0x0370 && c < 0x0483) || (c >= 0x048A && c < 0x0590) || (c >= 0x1E00 && c < 0x2070) ||
         (c >= 0x20A0 && c < 0x20C0) || (c >= 0x2100 && c < 0x2C00);
}

// Whether any code point could need the bidirectional algorithm (Hebrew, Arabic and
// the scripts after them up to NKo, their presentation forms, or explicit marks).
bool MayBeRightToLeft(std::u32string_view text) {
  for (char32_t c : text)
    if ((c >= 0x0590 && c < 0x0900) || (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2066 && c <= 0x2069) || (c >= 0xFB1D && c < 0xFE00) || (c >= 0xFE70 && c < 0xFF00) ||
        (c >= 0x10800 && c < 0x11000) || (c >= 0x1E800 && c < 0x1F000))
      return true;
  return false;
}

bool IsNeutralScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

}  // namespace

ParagraphRuns SplitRuns(Font& font, std::u32string_view text) {
  ParagraphRuns out;
  const size_t n = text.size();
  if (n == 0) return out;
  std::vector<FriBidiLevel> levels(n, 0);
  if (MayBeRightToLeft(text)) {
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    const auto* codes = reinterpret_cast<const FriBidiChar*>(text.data());
    auto length = static_cast<FriBidiStrIndex>(n);
    fribidi_get_bidi_types(codes, length, types.data());
    fribidi_get_bracket_types(codes, length, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()) == 0)
      std::fill(levels.begin(), levels.end(), FriBidiLevel{0});
    out.rightToLeft = FRIBIDI_IS_RTL(base);
  }

  // Scripts: neutral characters (spaces, digits, marks) take the script before them,
  // or the first one after them at the start.
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scripts(n);
  for (size_t i = 0; i < n; ++i) scripts[i] = hb_unicode_script(unicode, text[i]);
  hb_script_t last = HB_SCRIPT_COMMON;
  for (size_t i = 0; i < n; ++i) {
    if (IsNeutralScript(scripts[i])) scripts[i] = last;
    else last = scripts[i];
  }
  for (size_t i = n; i-- > 0;) {
    if (!IsNeutralScript(scripts[i])) last = scripts[i];
    else if (!IsNeutralScript(last)) scripts[i] = last;
  }

  // Faces: a character another face also has stays in the face before it, so a space
  // or a digit does not cut a run of a fallback face.
  std::vector<int> faces(n);
  for (size_t i = 0; i < n; ++i) {
    int own = font.FaceFor(text[i]);
    if (i > 0 && faces[i - 1] != own && IsNeutralScript(hb_unicode_script(unicode, text[i])) &&
        font.FaceHas(faces[i - 1], text[i]))
      own = faces[i - 1];
    faces[i] = own;
  }

  bool anyLeft = false, anyRight = false;
  for (size_t i = 0; i < n;) {
    TextRun run{i, i, levels[i], static_cast<uint32_t>(scripts[i]), faces[i], true};
    size_t j = i;
    while (j < n && levels[j] == levels[i] && scripts[j] == scripts[i] && faces[j] == faces[i]) {
      run.simple = run.simple && IsSimple(text[j]);
      ++j;
    }
    run.end = j;
    run.simple = run.simple && run.face == 0 && (run.level % 2) == 0;
    ((run.level % 2) ? anyRight : anyLeft) = true;
    out.runs.push_back(run);
    i = j;
  }
  out.mixed = anyLeft && anyRight;
  return out;
}

std::vector<size_t> VisualOrder(const std::vector<int>& levels) {
  std::vector<size_t> order(levels.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (levels.empty()) return order;
  int highest = *std::max_element(levels.begin(), levels.end());
  int lowestOdd = highest + 1;
  for (int l : levels)
    if (l % 2) lowestOdd = std::min(lowestOdd, l);
  for (int level = highest; level >= lowestOdd; --level) {
    for (size_t i = 0; i < order.size();) {
      if (levels[order[i]] < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < order.size() && levels[order[j]] >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  return order;
}

}  // namespace engine::ui::detail
