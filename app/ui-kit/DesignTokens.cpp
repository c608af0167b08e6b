/*
 * Supplies the palette as functions that build a colour on each call, either from hex text or from
 * float components. The float form is used for the dimming layer, shadow and toast, of which the
 * first and last are translucent.
 */
#include "app/ui-kit/DesignTokens.h"

namespace {
// Text that does not parse yields white instead of an error, so a mistyped value shows up only on
// screen.
engine::Color Hex(const char* text) { return engine::Color::TryParseHtmlString(text).value_or(engine::Color::White()); }
}  // namespace

engine::Color DesignTokens::Accent() { return Hex("#C17DC8"); }
engine::Color DesignTokens::AccentDeep() { return Hex("#8E4A9A"); }
engine::Color DesignTokens::AccentSoft() { return Hex("#F1E6F5"); }
engine::Color DesignTokens::Ink() { return Hex("#2E2A3F"); }
engine::Color DesignTokens::SoftInk() { return Hex("#6E6A80"); }
engine::Color DesignTokens::OnAccent() { return Hex("#FFFFFF"); }
engine::Color DesignTokens::Panel() { return Hex("#FFFFFF"); }
engine::Color DesignTokens::Backdrop() { return Hex("#F6F1FA"); }
engine::Color DesignTokens::Line() { return Hex("#E4DAEB"); }
engine::Color DesignTokens::Danger() { return Hex("#D9667A"); }
engine::Color DesignTokens::Success() { return Hex("#3DBE7A"); }
engine::Color DesignTokens::Warning() { return Hex("#FFB020"); }
engine::Color DesignTokens::Disabled() { return Hex("#C9C3D1"); }
engine::Color DesignTokens::Dim() { return {0.11f, 0.08f, 0.16f, 0.55f}; }
engine::Color DesignTokens::Shadow() { return {0.2f, 0.1f, 0.3f, 1}; }
engine::Color DesignTokens::ToastFace() { return {0.18f, 0.16f, 0.25f, 0.92f}; }
