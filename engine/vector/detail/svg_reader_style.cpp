// The document reader's style cascade: computed values from presentation attributes,
// style sheets and inline styles.
#include "engine/vector/detail/svg_document_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/vector/detail/svg_color.h"
#include "engine/vector/detail/svg_path_data.h"
#include "engine/vector/detail/svg_reader_common.h"
#include "engine/vector/detail/svg_transform.h"

namespace engine::vector::detail {
namespace {

// No value means the text is invalid, which lets callers keep the earlier setting; "none" is a
// valid paint and returns the default Paint.
std::optional<Paint> ParsePaint(std::string_view value) {
  value = Trim(value);
  Paint p;
  if (value == "none") return p;
  if (value == "currentColor" || value == "currentcolor") {
    p.kind = Paint::Kind::CurrentColor;
    return p;
  }
  if (value.substr(0, 4) == "url(") {
    size_t close = value.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    // The 4 skips "url(". For "url(#a) red" the bracket is at 6, so the reference is "#a" and the
    // rest, "red", is the fallback.
    std::string_view ref = Trim(value.substr(4, close - 4));
    if (ref.size() >= 2 && (ref.front() == '\'' || ref.front() == '"')) ref = ref.substr(1, ref.size() - 2);
    p.kind = Paint::Kind::Url;
    // Stays empty for references that are not of the form "#id"; clip-path tests for that.
    p.url = std::string(FragmentId(ref));
    std::string_view rest = Trim(value.substr(close + 1));
    if (!rest.empty()) {
      if (rest == "none") {
        p.fallbackKind = Paint::Kind::None;
      } else if (rest == "currentColor") {
        p.fallbackKind = Paint::Kind::CurrentColor;
      } else if (auto c = ParseSvgColor(rest)) {
        p.fallbackKind = Paint::Kind::Color;
        p.fallback = *c;
      }
    }
    return p;
  }
  auto c = ParseSvgColor(value);
  if (!c) return std::nullopt;
  p.kind = Paint::Kind::Color;
  p.color = *c;
  return p;
}

}  // namespace

// Applies one declaration to `s`. Calls come in rising order of precedence, so a later valid value
// overwrites an earlier one, while most invalid values leave it standing. `inherit` reads from
// `parent`, because `s` may already hold this element's own earlier values. Names not listed are
// ignored.
void SvgDocumentReader::ApplyProperty(ComputedStyle& s, std::string_view name, std::string_view value,
                                      const ComputedStyle& parent) {
  value = Trim(value);
  bool inherit = value == "inherit";
  if (name == "fill") {
    if (inherit) s.fill = parent.fill;
    else if (auto p = ParsePaint(value)) s.fill = *p;
  } else if (name == "stroke") {
    if (inherit) s.stroke = parent.stroke;
    else if (auto p = ParsePaint(value)) s.stroke = *p;
  } else if (name == "fill-opacity") {
    if (inherit) s.fillOpacity = parent.fillOpacity;
    else if (auto v = Opacity(value)) s.fillOpacity = *v;
  } else if (name == "stroke-opacity") {
    if (inherit) s.strokeOpacity = parent.strokeOpacity;
    else if (auto v = Opacity(value)) s.strokeOpacity = *v;
  } else if (name == "opacity") {
    if (auto v = Opacity(value)) {
      // Starts from the parent's product, not from `s`, so a repeated declaration replaces the
      // earlier one: with a parent at 0.5, an attribute of 0.5 followed by a style of 0.8 gives
      // 0.4, not 0.2.
      s.groupOpacity = parent.groupOpacity * *v;
      s.ownOpacity = *v;
    }
  } else if (name == "fill-rule") {
    if (inherit) s.fillRule = parent.fillRule;
    else if (value == "evenodd") s.fillRule = FillRule::EvenOdd;
    else if (value == "nonzero") s.fillRule = FillRule::NonZero;
  } else if (name == "stroke-width") {
    // A negative width draws no stroke (as resvg and Chrome do), rather than falling back.
    if (inherit) s.strokeWidth = parent.strokeWidth;
    else if (auto v = ParseLength(value, LengthAxis::Diagonal, viewport)) s.strokeWidth = std::max(*v, 0.0f);
  } else if (name == "font-size") {
    // An em in font-size refers to the parent's size, but viewport.fontSize may already hold this
    // element's own from an earlier declaration. A copy with the parent's size avoids compounding:
    // under a parent of 20, "1.5em" is 30 however often it is declared.
    ViewportSize relative = viewport;
    relative.fontSize = parent.fontSize;
    std::optional<float> size;
    // Percentages are caught before ParseLength, which would measure them against the viewport;
    // here "150%" under a parent of 20 gives 30.
    if (inherit || value == "medium") size = inherit ? parent.fontSize : kDefaultFontSize;
    else if (value == "larger") size = parent.fontSize * 1.2f;
    else if (value == "smaller") size = parent.fontSize / 1.2f;
    else if (auto f = ParseFraction(value); f && value.back() == '%') size = *f * parent.fontSize;
    else size = ParseLength(value, LengthAxis::Diagonal, relative);
    // Zero is accepted, while a negative or unreadable size keeps the earlier one.
    if (size && *size >= 0) {
      s.fontSize = *size;
      viewport.fontSize = *size;  // later properties of the element measure em by it
    }
  } else if (name == "stroke-linejoin") {
    if (inherit) s.join = parent.join;
    else if (value == "miter" || value == "miter-clip" || value == "arcs") s.join = LineJoin::Miter;
    else if (value == "round") s.join = LineJoin::Round;
    else if (value == "bevel") s.join = LineJoin::Bevel;
  } else if (name == "stroke-linecap") {
    if (inherit) s.cap = parent.cap;
    else if (value == "butt") s.cap = LineCap::Butt;
    else if (value == "round") s.cap = LineCap::Round;
    else if (value == "square") s.cap = LineCap::Square;
  } else if (name == "stroke-miterlimit") {
    if (inherit) s.miterLimit = parent.miterLimit;
    else if (auto v = ParseNumber(value); v && *v >= 1) s.miterLimit = *v;
  } else if (name == "color") {
    if (inherit) s.color = parent.color;
    else if (auto c = ParseSvgColor(value)) s.color = *c;
  } else if (name == "stop-color") {
    if (inherit) {
      // The parent's colour is already resolved, since ComputeStyle settles currentColor before it
      // returns, so the flag is cleared.
      s.stopColor = parent.stopColor;
      s.stopColorIsCurrent = false;
    } else if (value == "currentColor" || value == "currentcolor") {
      // Just noted here, because a later declaration may still change `color`; ComputeStyle fills
      // in the value at the end.
      s.stopColorIsCurrent = true;
    } else if (auto c = ParseSvgColor(value)) {
      s.stopColor = *c;
      s.stopColorIsCurrent = false;
    }
  } else if (name == "stop-opacity") {
    if (inherit) s.stopOpacity = parent.stopOpacity;
    else if (auto v = Opacity(value)) s.stopOpacity = *v;
  } else if (name == "overflow") {
    // Values other than "visible" and "auto" count as not visible.
    s.overflowVisible = inherit ? parent.overflowVisible : value == "visible" || value == "auto";
  } else if (name == "display") {
    s.displayNone = value == "none";
  } else if (name == "clip-path") {
    if (inherit) {
      s.clipPath = parent.clipPath;
    } else if (value == "none") {
      s.clipPath.clear();
    } else if (auto p = ParsePaint(value); p && p->kind == Paint::Kind::Url && !p->url.empty()) {
      s.clipPath = p->url;
    } else {
      // A bad reference is reported but does not clear a clip set by an earlier declaration.
      Warn("clip-path \"" + std::string(value) + "\" is not a url(#id) reference and is not applied");
    }
  } else if (name == "clip-rule") {
    if (inherit) s.clipRule = parent.clipRule;
    else if (value == "evenodd") s.clipRule = FillRule::EvenOdd;
    else if (value == "nonzero") s.clipRule = FillRule::NonZero;
  } else if (name == "mask" || name == "filter") {
    // Reported so that a drawing that differs from the document can be explained.
    if (value != "none") Warn(std::string(name) + " is not applied");
  } else if (name == "marker-start" || name == "marker-mid" || name == "marker-end" || name == "marker") {
    if (value != "none") Warn("markers are not drawn");
  }
}

// Computes an element's style from its parent's by applying declarations from weakest to
// strongest. `path` must already end with this element, because the style sheet is matched against
// it. As a side effect viewport.fontSize is left at this element's font size, until a call for
// another element changes it.
ComputedStyle SvgDocumentReader::ComputeStyle(const pugi::xml_node& e, const ComputedStyle& parent) {
  // Copying the parent gives inheritance for free, so properties that do not inherit must be reset
  // below; a new one of that kind needs its own line here. groupOpacity is kept on purpose, as it
  // carries the product of the ancestors.
  ComputedStyle s = parent;
  viewport.fontSize = parent.fontSize;
  s.displayNone = false;
  s.clipPath.clear();
  s.stopColor = Color(0, 0, 0, 1);
  s.stopOpacity = 1;
  s.stopColorIsCurrent = false;
  s.overflowVisible = false;
  s.ownOpacity = 1;
  // Presentation attributes first, then style sheet rules, then the style attribute;
  // !important declarations last in the same order.
  const char* styleAttribute = nullptr;
  for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
    std::string_view n = a.name();
    // Held back rather than applied in attribute order, because it has to override the style
    // sheet.
    if (n == "style") styleAttribute = a.value();
    else if (n != "class" && n != "id" && n != "transform") ApplyProperty(s, n, a.value(), parent);
  }
  std::vector<const StyleDeclaration*> important;
  if (!sheet.Empty()) {
    for (const StyleDeclaration* d : sheet.Match(path)) {
      if (d->important) important.push_back(d);
      else ApplyProperty(s, d->property, d->value, parent);
    }
  }
  // Declared outside the block because `important` keeps pointers into it, which must stay valid
  // until the last loop.
  std::vector<StyleDeclaration> inlineDeclarations;
  if (styleAttribute) {
    inlineDeclarations = ParseDeclarations(styleAttribute);
    for (const auto& d : inlineDeclarations) {
      if (d.important) important.push_back(&d);
      else ApplyProperty(s, d.property, d.value, parent);
    }
  }
  // Style sheet entries were collected before inline ones, so an inline !important has the last
  // word.
  for (const StyleDeclaration* d : important) ApplyProperty(s, d->property, d->value, parent);
  // Done after the last declaration, when `color` is final: a stop with stop-color "currentColor"
  // and a later color "red" becomes red.
  if (s.stopColorIsCurrent) s.stopColor = s.color;
  return s;
}

}  // namespace engine::vector::detail
