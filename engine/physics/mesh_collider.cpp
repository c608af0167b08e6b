/*
 * Holds a triangle mesh in local space and keeps a world-space copy of it in a triangle tree for
 * queries. SetMesh filters the indices and stores shared buffers; RefreshWorldTriangles rebuilds
 * the tree when the transform version has moved or a rebuild is forced. Raycast and SphereCast
 * bring the collider up to date before they test it. Enabling registers it with the default world,
 * and disabling or destroying it takes it out again.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/detail/triangle_tree.h"
#include "engine/physics/physics_world.h"

namespace engine {

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider() {
  // The world keeps a plain pointer to the collider, which must not outlive it.
  if (world) world->Unregister(*this);
}

namespace {

// The accessors return references, so the empty case needs vectors that outlast the call.
const std::vector<Vector3> kNoVertices;
const std::vector<uint32_t> kNoIndices;

}  // namespace

const std::vector<Vector3>& MeshCollider::Vertices() const { return vertices ? *vertices : kNoVertices; }
const std::vector<uint32_t>& MeshCollider::Indices() const { return indices ? *indices : kNoIndices; }

void MeshCollider::SetMesh(std::vector<Vector3> positions, std::vector<uint32_t> triangleIndices) {
  SetMesh(std::make_shared<const std::vector<Vector3>>(std::move(positions)),
          std::make_shared<const std::vector<uint32_t>>(std::move(triangleIndices)));
}

void MeshCollider::SetMesh(PositionBuffer positions, IndexBuffer triangleIndices) {
  size_t count = positions ? positions->size() : 0;
  const std::vector<uint32_t>& given = triangleIndices ? *triangleIndices : kNoIndices;
  // Rounds down to whole triangles: 11 indices give 9.
  size_t whole = given.size() / 3 * 3;
  auto inRange = [&](size_t i) { return given[i] < count && given[i + 1] < count && given[i + 2] < count; };
  size_t dropped = 0;
  for (size_t i = 0; i < whole; i += 3)
    if (!inRange(i)) ++dropped;
  if (dropped > 0 || whole != given.size()) {
    // Only the whole triangles in range are kept, in a buffer of the collider's own.
    std::vector<uint32_t> kept;
    kept.reserve(whole - dropped * 3);
    for (size_t i = 0; i < whole; i += 3)
      if (inRange(i)) kept.insert(kept.end(), {given[i], given[i + 1], given[i + 2]});
    // This may free the buffer that given refers to, so given and inRange must not be used from
    // here on.
    triangleIndices = std::make_shared<const std::vector<uint32_t>>(std::move(kept));
  }
  if (dropped > 0)
    Log::Warning("[Physics] MeshCollider on '" + (Object() ? Object()->Name() : std::string("?")) + "': " +
                 std::to_string(dropped) + " triangles name missing vertices and were dropped");
  vertices = std::move(positions);
  indices = std::move(triangleIndices);
  // Lets a collider without a world rebuild at its next query, provided the object's version is
  // not 0. A registered one is rebuilt at once by the forced refresh below.
  syncedTransformVersion = 0;
  if (world) world->Refresh(*this);
}

void MeshCollider::ClearMesh() { SetMesh(PositionBuffer{}, IndexBuffer{}); }

// A true result tells SyncCollider to bring the world's tree in line, so emptying the triangles
// counts as a change too. Force is needed when the mesh is new but the transform is not.
bool MeshCollider::RefreshWorldTriangles(bool force) {
  GameObject* owner = Object();
  if (!owner) return false;
  uint64_t version = owner->TransformVersion();
  if (!force && version == syncedTransformVersion) return false;
  // Recorded before the empty check, so a collider without triangles is not handled again at every
  // sync.
  syncedTransformVersion = version;
  if (Indices().empty()) {
    worldTriangles.Clear();
    return true;
  }
  const Matrix4x4& toWorld = owner->LocalToWorld();
  std::vector<Vector3> placed;
  placed.reserve(Vertices().size());
  for (const Vector3& v : Vertices()) placed.push_back(toWorld.MultiplyPoint(v));
  // The exact tests take Cross(b - a, c - a) as the front; a front corner order is
  // counter-clockwise as seen, so every triangle is turned, except under a mirroring
  // transform, which turns the local order already (the front side stays in front).
  const auto& m = toWorld.m;
  // The sign tells whether the transform mirrors: no scaling gives 1 and the corners are swapped,
  // a scale of (1, 1, -1) gives -1 and they stay.
  float determinant = m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
                      m[1][0] * (m[0][1] * m[2][2] - m[2][1] * m[0][2]) +
                      m[2][0] * (m[0][1] * m[1][2] - m[1][1] * m[0][2]);
  worldTriangles.Build(placed, Indices(), determinant >= 0);
  return true;
}

Bounds MeshCollider::WorldBounds() const {
  if (worldTriangles.Empty()) return {};
  const physics::detail::Aabb& box = worldTriangles.Bounds();
  return Bounds::MinMax(box.min, box.max);
}

bool MeshCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
  // A radius of 0 makes the tree use the exact ray test.
  return SphereCast(ray, 0.0f, hit, maxDistance);
}

bool MeshCollider::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance) {
  // Written as negations so that NaN is refused as well.
  if (!(radius >= 0) || !(maxDistance >= 0)) return false;
  Vector3 direction = ray.direction.Normalized();
  if (direction.SqrMagnitude() == 0) return false;
  // A registered collider must sync through its world. Refreshing it directly would mark the
  // version as synced, and the world would then skip it and keep its old box in the tree.
  if (world) world->SyncCollider(*this, false);
  else RefreshWorldTriangles(false);
  physics::detail::TriangleContact contact;
  int triangle = -1;
  bool backfaces = world ? world->QueriesHitBackfaces() : PhysicsWorld::Default().QueriesHitBackfaces();
  if (!worldTriangles.Cast(ray.origin, direction, radius, maxDistance, !backfaces, contact, triangle)) return false;
  // The caller's hit is written only on success.
  hit = RaycastHit{this, contact.point, contact.normal, contact.distance, triangle};
  return true;
}

size_t MeshCollider::MemoryBytes() const {
  // Counts capacity, not size, and counts shared buffers in full.
  return Vertices().capacity() * sizeof(Vector3) + Indices().capacity() * sizeof(uint32_t) +
         worldTriangles.MemoryBytes();
}

void MeshCollider::OnEnable() { PhysicsWorld::Default().Register(*this); }

void MeshCollider::OnDisable() {
  if (world) world->Unregister(*this);
}

}  // namespace engine
