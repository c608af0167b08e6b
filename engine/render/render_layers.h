// Render layers: every GameObject has a layer (0 to 31) and every camera a culling
// mask of the layers it draws. Layer OffScreen holds pictures built for a camera of
// their own (gallery previews): cameras leave it out unless their mask names it, so
// the player's view never shows those objects wherever they lie.
#pragma once

#include "engine/core/game_object.h"

namespace engine {

namespace RenderLayers {
inline constexpr int Default = 0;
inline constexpr int OffScreen = 30;

// The bit of one layer in a culling mask; 0 for a layer outside 0..31.
constexpr unsigned Mask(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
// What a camera draws unless told otherwise: every layer but OffScreen.
inline constexpr unsigned DefaultCullingMask = ~Mask(OffScreen);

// Puts the object and all of its descendants on layer.
inline void SetLayerRecursively(GameObject& object, int layer) {
  object.layer = layer;
  for (size_t i = 0; i < object.ChildCount(); ++i)
    if (GameObject* child = object.Child(i)) SetLayerRecursively(*child, layer);
}
}  // namespace RenderLayers

}  // namespace engine
