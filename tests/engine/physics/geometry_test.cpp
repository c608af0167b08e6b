// The exact tests and the two hierarchies, checked against brute force.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics/detail/dynamic_tree.h"
#include "engine/physics/detail/geometry.h"
#include "engine/physics/detail/triangle_tree.h"

using engine::Vector3;
using namespace engine::physics::detail;

namespace {

// Measures through ClosestPointOnTriangle, which the sampling test below checks on its own; the
// sweep test relies on it as its reference.
float DistanceToTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
  return (p - ClosestPointOnTriangle(p, a, b, c)).Magnitude();
}

// First distance along the ray at which the sphere touches the triangle, by marching.
float MarchedContact(Vector3 o, Vector3 d, float r, Vector3 a, Vector3 b, Vector3 c, float maxDist, float step) {
  // The result can lie up to one step past the true contact, and a graze shorter than a step can
  // be missed. Callers have to allow for both.
  for (float t = 0; t <= maxDist; t += step)
    if (DistanceToTriangle(o + d * t, a, b, c) <= r) return t;
  // No valid distance is negative, so -1 stands for a miss.
  return -1;
}

TEST(PhysicsGeometry, ClosestPointMatchesDenseSampling) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(-2, 2);
  for (int trial = 0; trial < 200; ++trial) {
    Vector3 a{u(gen), u(gen), u(gen)}, b{u(gen), u(gen), u(gen)}, c{u(gen), u(gen), u(gen)}, p{u(gen), u(gen), u(gen)};
    float best = 1e9f;
    for (int i = 0; i <= 60; ++i)
      for (int j = 0; i + j <= 60; ++j) {
        float s = i / 60.0f, t = j / 60.0f;
        best = std::min(best, (a + (b - a) * s + (c - a) * t - p).Magnitude());
      }
    float exact = DistanceToTriangle(p, a, b, c);
    // No point of the triangle can be nearer than the closest one, so only rounding is allowed on
    // this side.
    EXPECT_LE(exact, best + 1e-4f);
    // The samples have gaps. Corners within -2 to 2 give edges up to about 6.9, so neighbouring
    // samples can be about 0.115 apart and the best one may sit a little beyond the exact point.
    EXPECT_GE(exact, best - 0.1f);
  }
}

TEST(PhysicsGeometry, RayTriangleFrontBackAndLimits) {
  // Front of (0,0)-(0,1)-(1,0) faces -z: towards a camera at z = -10.
  Vector3 a{0, 0, 0}, b{0, 1, 0}, c{1, 0, 0};
  struct Case {
    const char* name;
    Vector3 origin, direction;
    float maxDistance;
    // When set, a triangle met from behind does not count as a hit; the two "behind" cases differ
    // only in this.
    bool oneSided;
    bool hit;
  } cases[] = {
      {"front inside", {0.2f, 0.2f, -10}, {0, 0, 1}, 100, true, true},
      {"outside", {0.8f, 0.8f, -10}, {0, 0, 1}, 100, true, false},
      {"too short", {0.2f, 0.2f, -10}, {0, 0, 1}, 9.9f, true, false},
      {"behind, one-sided", {0.2f, 0.2f, 10}, {0, 0, -1}, 100, true, false},
      {"behind, two-sided", {0.2f, 0.2f, 10}, {0, 0, -1}, 100, false, true},
      {"pointing away", {0.2f, 0.2f, -10}, {0, 0, -1}, 100, false, false},
  };
  for (const Case& k : cases) {
    TriangleContact contact;
    EXPECT_EQ(RayTriangle(k.origin, k.direction, a, b, c, k.maxDistance, k.oneSided, contact), k.hit) << k.name;
    if (k.hit) {
      EXPECT_NEAR(contact.distance, 10.0f, 1e-4f) << k.name;
      EXPECT_NEAR(contact.point.z, 0.0f, 1e-4f) << k.name;
      // The normal points against the ray even when a two-sided test hits the back, so it isn't
      // simply the triangle's own facing.
      EXPECT_LT(Vector3::Dot(contact.normal, k.direction), 0) << k.name;
    }
  }
}

TEST(PhysicsGeometry, SphereSweepAgreesWithMarching) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(-1.5f, 1.5f);
  int hits = 0, misses = 0;
  for (int trial = 0; trial < 300; ++trial) {
    Vector3 a{u(gen), u(gen), u(gen) * 0.3f}, b{u(gen), u(gen), u(gen) * 0.3f}, c{u(gen), u(gen), u(gen) * 0.3f};
    // Starting at z = -4 keeps the sphere clear of the triangle, whose corners stay within 0.45 of
    // z = 0 while the radius is at most 0.5. Overlap at the start has its own test.
    Vector3 o{u(gen) * 2, u(gen) * 2, -4};
    Vector3 target{u(gen), u(gen), 0};
    Vector3 d = (target - o).Normalized();
    float r = 0.05f + std::fabs(u(gen)) * 0.3f;
    const float step = 0.002f;
    float marched = MarchedContact(o, d, r, a, b, c, 8.0f, step);
    TriangleContact contact;
    bool hit = SphereSweepTriangle(o, d, r, a, b, c, 8.0f, false, contact);
    if (marched < 0) {
      // Marching can step over a grazing contact; the exact test may report it.
      if (hit) {
        // Such an extra hit is accepted only if the sphere really touches at the reported
        // distance.
        EXPECT_LE(DistanceToTriangle(o + d * contact.distance, a, b, c), r + 1e-3f);
      }
      ++misses;
      continue;
    }
    ++hits;
    ASSERT_TRUE(hit) << "trial " << trial;
    // The allowance covers the marching error: 0.002 * 1.5 + 0.001 = 0.004.
    EXPECT_NEAR(contact.distance, marched, step * 1.5f + 1e-3f) << "trial " << trial;
    // At first contact the centre is exactly one radius away; a smaller value would mean that the
    // sweep reported the hit too late.
    EXPECT_NEAR(DistanceToTriangle(o + d * contact.distance, a, b, c), r, 2e-3f) << "trial " << trial;
    EXPECT_NEAR((contact.point - ClosestPointOnTriangle(o + d * contact.distance, a, b, c)).Magnitude(), 0, 2e-3f);
  }
  // Guards the test itself: if the random shapes nearly all hit or nearly all missed, one branch
  // would go almost unchecked.
  EXPECT_GT(hits, 30);
  EXPECT_GT(misses, 30);
}

TEST(PhysicsGeometry, SphereOverlappingAtStartReportsZero) {
  TriangleContact contact;
  // The centre starts 0.1 in front of the plane with radius 0.3, so it overlaps already. The
  // distance is then exactly 0, and the contact point still lies on the triangle.
  ASSERT_TRUE(SphereSweepTriangle({0.2f, 0.2f, -0.1f}, {0, 0, 1}, 0.3f, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, 5, true,
                                  contact));
  EXPECT_EQ(contact.distance, 0);
  EXPECT_NEAR(contact.point.z, 0, 1e-6f);
}

TEST(PhysicsTriangleTree, NearestCastMatchesBruteForce) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(-3, 3);
  std::vector<Vector3> points;
  std::vector<uint32_t> indices;
  for (int i = 0; i < 400; ++i) {
    Vector3 base{u(gen), u(gen), u(gen)};
    // The corners stay within 0.3 of the base on each axis, which gives many small scattered
    // triangles for the tree to separate.
    for (int k = 0; k < 3; ++k) points.push_back(base + Vector3{u(gen), u(gen), u(gen)} * 0.1f);
    for (int k = 0; k < 3; ++k) indices.push_back(static_cast<uint32_t>(3 * i + k));
  }
  TriangleTree tree;
  tree.Build(points, indices);
  // Radius 0 is compared with the plain ray test, any other radius with the sphere sweep.
  for (float radius : {0.0f, 0.15f}) {
    int found = 0;
    for (int q = 0; q < 200; ++q) {
      Vector3 o{u(gen), u(gen), -6};
      Vector3 d = (Vector3{u(gen), u(gen), 0} - o).Normalized();
      // Stands for "nothing hit yet"; it is far above the cast length of 20, so no real distance
      // can reach it.
      float best = 1e9f;
      for (size_t t = 0; t < indices.size(); t += 3) {
        TriangleContact c;
        Vector3 a = points[indices[t]], b = points[indices[t + 1]], cc = points[indices[t + 2]];
        bool hit = radius > 0 ? SphereSweepTriangle(o, d, radius, a, b, cc, 20, false, c)
                              : RayTriangle(o, d, a, b, cc, 20, false, c);
        if (hit) best = std::min(best, c.distance);
      }
      TriangleContact contact;
      int triangle = -1;
      bool hit = tree.Cast(o, d, radius, 20, false, contact, triangle);
      ASSERT_EQ(hit, best < 1e9f) << "query " << q << " radius " << radius;
      if (hit) {
        ++found;
        EXPECT_NEAR(contact.distance, best, 1e-4f);
        EXPECT_GE(triangle, 0);
      }
    }
    EXPECT_GT(found, 20) << "radius " << radius;
  }
}

TEST(PhysicsDynamicTree, StaysValidAndShallowUnderChurn) {
  DynamicTree tree;
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(0, 100);
  std::vector<int> proxies;
  // Sorted insertion is the worst case for an unbalanced tree.
  for (int i = 0; i < 2000; ++i) {
    // The boxes are 0.04 wide and start 0.05 apart, so they arrive in order along x without
    // overlapping.
    float x = static_cast<float>(i) * 0.05f;
    proxies.push_back(tree.Insert({{x, 0, 0}, {x + 0.04f, 1, 0}}, static_cast<uint32_t>(i)));
  }
  ASSERT_TRUE(tree.Validate());
  EXPECT_LE(tree.Height(), 2 * 11 + 2);  // log2(2000) is about 11
  for (int i = 0; i < 3000; ++i) {
    size_t k = gen() % proxies.size();
    // One round in three removes, so 1000 of the 2000 leaves go and the rest of the rounds move
    // leaves that remain.
    if (i % 3 == 0) {
      tree.Remove(proxies[k]);
      // The last id fills the gap, so a removed proxy is never picked again; the order of the list
      // does not matter.
      proxies[k] = proxies.back();
      proxies.pop_back();
    } else {
      float x = u(gen), y = u(gen);
      // The leaf keeps its id when it moves, so the list needs no change here.
      tree.Update(proxies[k], {{x, y, 0}, {x + 1, y + 1, 0}});
    }
  }
  EXPECT_TRUE(tree.Validate());
  EXPECT_EQ(tree.LeafCount(), proxies.size());
  EXPECT_LE(tree.Height(), 2 * 11 + 2);

  // A ray query visits exactly the leaves whose boxes it meets.
  RaySegment ray({50, 50, -10}, {0, 0, 1}, 100);
  size_t visited = 0, expected = 0;
  tree.QueryRay(ray, 0.0f, [&](uint32_t) {
    ++visited;
    // Returns the ray's full length, so that no visit shortens the query and the count covers the
    // whole ray.
    return 100.0f;
  });
  for (int proxy : proxies) {
    float t;
    // Tests the box the tree holds for the proxy, the same one the query meets, and adds 1 for
    // each hit.
    expected += RayHitsBox(ray, tree.Box(proxy), 100, t);
  }
  EXPECT_EQ(visited, expected);
}

}  // namespace
