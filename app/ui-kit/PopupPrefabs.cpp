/*
 * Registers the popup's warning sprite and the templates that PopupManager instantiates. The
 * sprite is drawn pixel by pixel in code, and the templates are builder functions that assemble
 * objects through UIFactory. Object names are a contract with PopupManager::Show, which looks up
 * "Popup/Popup", "Title/Text", "Middle/Message/Text", "Middle/Sign/Image", "Actions" and "Alpha";
 * a renamed object would not be found there.
 */
#include "app/ui-kit/PopupPrefabs.h"

#include <algorithm>
#include <cmath>

#include "app/ui-kit/UIFactory.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rounded_sprites.h"
#include "engine/ui/sprite_resources.h"

namespace {

using engine::ui::RectTransform;

constexpr float kPanelWidth = 920;
constexpr float kPanelHeight = 820;

// A rounded warning triangle with an exclamation mark, drawn with distance fields.
std::shared_ptr<engine::Sprite> MakeCaution() {
  constexpr int size = 192;
  auto texture = engine::Texture2D::Create(size, size, engine::TextureFormat::RGBA32);
  texture->SetName("caution");
  auto px = texture->RawPixels();
  engine::Color fill = DesignTokens::Warning();
  engine::Color mark = DesignTokens::Ink();
  // Returns a signed distance, negative inside. The half side is 0.62, and subtracting 0.1 at the
  // end grows the shape and rounds its corners. At the centre (0, -0.12), x becomes -0.62 and y
  // 0.358; the clamp brings x to 0, so the result is -0.358 - 0.1 = -0.458, well inside.
  auto triangle = [](float x, float y) {
    // Equilateral triangle of circumradius 0.8 centred near (0, -0.1), rounded by 0.08.
    const float k = std::sqrt(3.0f);
    float r = 0.62f;
    x = std::fabs(x);
    y += 0.12f;
    x = x - r;
    y = y + r / k;
    if (x + k * y > 0) {
      float nx = (x - k * y) / 2, ny = (-k * x - y) / 2;
      x = nx, y = ny;
    }
    x -= std::clamp(x, -2 * r, 0.0f);
    return -std::sqrt(x * x + y * y) * (y < 0 ? -1.0f : 1.0f) - 0.1f;
  };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Maps pixel centres to the range -1 to 1: column 0 gives 0.5 / 192 * 2 - 1, about -0.995.
      // Row 0 has the lowest v, and the dot, at v = -0.4, lies on that side of the bar.
      float u = (static_cast<float>(x) + 0.5f) / size * 2 - 1, v = (static_cast<float>(y) + 0.5f) / size * 2 - 1;
      // The width of one pixel in these units. Coverage is 0.5 on an edge, 1 from half a pixel
      // inside and 0 from half a pixel outside, which smooths the outline.
      float aa = 2.0f / size;
      float tri = std::clamp(0.5f - triangle(u, v) / aa, 0.0f, 1.0f);
      // The mark: a bar and a dot.
      float bar = std::max(std::fabs(u) - 0.055f, std::fabs(v + 0.02f) - 0.2f);
      float dot = std::sqrt(u * u + (v + 0.4f) * (v + 0.4f)) - 0.075f;
      // Taking the smaller distance joins the bar and the dot into one shape. The bar spans v from
      // -0.22 to 0.18 and the dot ends at -0.325, so a gap remains between them.
      float markCover = std::clamp(0.5f - std::min(bar, dot) / aa, 0.0f, 1.0f);
      engine::Color c = engine::Color::Lerp(fill, mark, markCover);
      // Four bytes per pixel, row by row. Colour is written outside the triangle too, and alpha
      // alone cuts the shape, so smoothed edges blend from the fill colour and get no dark fringe.
      uint8_t* p = px.data() + (static_cast<size_t>(y) * size + x) * 4;
      p[0] = static_cast<uint8_t>(c.r * 255), p[1] = static_cast<uint8_t>(c.g * 255), p[2] = static_cast<uint8_t>(c.b * 255);
      p[3] = static_cast<uint8_t>(std::lround(tri * 255));
    }
  texture->Apply();
  return engine::Sprite::Create(texture, engine::Rect(0, 0, size, size), {0.5f, 0.5f});
}

}  // namespace

void PopupPrefabs::Register() {
  // The sprite and the template below share a name but live in separate registries. The template's
  // builder loads the sprite by that name.
  engine::ui::SpriteResources::Register("PopUp/caution", MakeCaution);
  engine::Resources::RegisterTemplate("PopUp/caution", [](engine::GameObject& root) {
    auto* image = UIFactory::Image("Image", &root, engine::Color::White());
    image->SetSprite(engine::ui::SpriteResources::Load("PopUp/caution"));
    RectTransform::Of(&root)->SetSizeDelta({160, 160});
    image->GetRectTransform()->Stretch();
  });
  engine::Resources::RegisterTemplate("PopUp/ActionButton", [](engine::GameObject& root) {
    RectTransform::Of(&root)->SetSizeDelta({380, 140});
    UIFactory::MakeButtonOn(root, "OK", UIFactory::Accent());
  });
  engine::Resources::RegisterTemplate("PopUp/CanvasPopup", [](engine::GameObject& root) {
    UIFactory::MakeCanvas(root, 100);
    UIFactory::Image("Alpha", &root, UIFactory::Dim())->GetRectTransform()->Stretch();
    engine::GameObject* holder = UIFactory::Element("Popup", &root);
    RectTransform::Of(holder)->Stretch();
    engine::GameObject* panel = UIFactory::Element("Popup", holder);
    RectTransform::Of(panel)->Place({0.5f, 0.5f}, {kPanelWidth, kPanelHeight});
    auto* shadow = UIFactory::RoundedPanel("Background", panel, UIFactory::Panel(), UIFactory::kPanelRadius, true);
    shadow->GetRectTransform()->Stretch();
    // The shadow is a separate child next to the background. Negative insets let it reach beyond
    // the card, and unequal ones shift it off centre.
    panel->FindChild("BackgroundShadow")->GetComponent<engine::ui::Image>()->GetRectTransform()->Stretch(-40, -52, -40, -28);
    auto* accent = UIFactory::Image("Accent", panel, UIFactory::Accent());
    accent->GetRectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
    accent->GetRectTransform()->SetSizeDelta({120, 12});
    accent->GetRectTransform()->SetAnchoredPosition({0, -36});
    engine::ui::RoundedSprites::MakeRounded(*accent, 6);

    engine::GameObject* title = UIFactory::Element("Title", panel);
    RectTransform* titleRect = RectTransform::Of(title);
    titleRect->SetAnchors({0, 1}, {1, 1});
    titleRect->SetPivot({0.5f, 1});
    titleRect->SetSizeDelta({-96, 120});
    titleRect->SetAnchoredPosition({0, -64});
    auto* titleText = UIFactory::Label("Text", title, "", UIFactory::kTitleSize, UIFactory::Ink(), true);
    titleText->GetRectTransform()->Stretch();
    titleText->SetBestFit(true, 36, UIFactory::kTitleSize);

    engine::GameObject* middle = UIFactory::Element("Middle", panel);
    // Keeps the middle clear of its neighbours: the title ends 64 + 120 = 184 below the card's
    // top, and the buttons reach 56 + 140 = 196 above its bottom. At the full height of 820, 400
    // remains for sign and message.
    RectTransform::Of(middle)->Stretch(56, 230, 56, 190);
    engine::GameObject* sign = UIFactory::Element("Sign", middle);
    RectTransform* signRect = RectTransform::Of(sign);
    signRect->Place({0.5f, 1}, {150, 150}, {0, 0}, {0.5f, 1});
    auto* signImage = UIFactory::Image("Image", sign, engine::Color::White());
    signImage->GetRectTransform()->Stretch();
    signImage->SetPreserveAspect(true);
    signImage->raycastTarget = false;
    engine::GameObject* messageBox = UIFactory::Element("Message", middle);
    // The inset of 170 leaves the 150 high sign its place plus a gap of 20.
    RectTransform::Of(messageBox)->Stretch(0, 0, 0, 170);
    auto* messageText = UIFactory::Label("Text", messageBox, "", UIFactory::kBodySize, UIFactory::SoftInk());
    messageText->GetRectTransform()->Stretch();
    messageText->SetBestFit(true, 28, UIFactory::kBodySize);
    messageText->SetLineSpacing(1.1f);

    engine::GameObject* actions = UIFactory::Element("Actions", panel);
    RectTransform* actionsRect = RectTransform::Of(actions);
    actionsRect->SetAnchors({0, 0}, {1, 0});
    actionsRect->SetPivot({0.5f, 0});
    // With anchors across the full width, -112 makes the row 920 - 112 = 808 wide. AddButton
    // divides this among the actions.
    actionsRect->SetSizeDelta({-112, 140});
    actionsRect->SetAnchoredPosition({0, 56});
    // This becomes child 0 of "Actions", the one that PopupManager::Show hides.
    engine::GameObject* templateButton = engine::Resources::Instantiate("PopUp/ActionButton", actions);
    templateButton->SetName("Button");
  });
}
