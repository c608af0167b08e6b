// engine/vector: SVG documents as a scene of nodes, and their tessellation.
//
// Features
//   SvgParser::Parse       SVG text -> SceneInfo (scene tree, view box, viewport, ids)
//   Tessellator            scene / node / shape -> Geometry (fills and strokes)
//   MeshBuilder::FillMesh  geometry -> MeshData (positions, colours, uvs, indices, bounds)
//   MeshBuilder::BuildSprite geometry -> SpriteData (mesh, rect, gradient texture, pivot)
// Notes
//   The scene model's guarantees are listed in scene.h and docs/vector.md: only absolute
//   cubic segments, resolved styles, no units. Everything is single-threaded and pure:
//   no globals, so separate threads may parse separate documents.
// Dependencies
//   pugixml (XML only), Clipper (libpolyclipping, clip paths), engine_math, engine_core
//   (Log). Used by the coloring engine (shapes, line art, number markers), the previews
//   and the artwork tools.
#pragma once

#include "engine/vector/fill.h"
#include "engine/vector/geometry.h"
#include "engine/vector/mesh_builder.h"
#include "engine/vector/mesh_data.h"
#include "engine/vector/scene.h"
#include "engine/vector/scene_node.h"
#include "engine/vector/shape.h"
#include "engine/vector/sprite_data.h"
#include "engine/vector/svg_parser.h"
#include "engine/vector/tessellation_options.h"
#include "engine/vector/tessellator.h"
