// engine/physics: mesh colliders and the queries the game makes from its camera: a ray
// cast (nearest hit), an all-hits sphere cast, and pointer enter/over/exit/down/up/click
// events on colliders. Built on engine/core and engine/math only; colliders take plain
// triangle data, so the module does not depend on the renderer.
//
//   auto* collider = object->AddComponent<engine::MeshCollider>();
//   collider->SetMesh(positions, indices);
//   engine::RaycastHit hit;
//   if (engine::PhysicsWorld::Default().Raycast(ray, hit)) ... hit.collider->Object() ...
//
// Internals (the two bounding-volume hierarchies and the exact tests) are in detail/.
#pragma once

#include "engine/physics/collider_pointer_events.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray.h"
