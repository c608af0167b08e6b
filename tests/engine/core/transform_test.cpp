/*
 * Checks how local position, scale and rotation combine into world values, and what changing an
 * object's parent or sibling order does to them and to its active state. Expected positions are
 * worked out by hand and compared with a small tolerance, since they pass through float
 * arithmetic.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/testing/engine_harness.h"

using engine::GameObject;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldPositionComposesParentScaleRotationAndTranslation) {
  engine::EngineHarness h;
  GameObject* parent = GameObject::Create("p");
  parent->SetLocalPosition({-2.56f, 2.56f, 0});
  parent->SetLocalScale({1, -1, 1});
  GameObject* child = GameObject::Create("c", parent);
  child->SetLocalPosition({1.0f, 0.5f, 0});
  // Scale comes first, then translation: x = -2.56 + 1 and y = 2.56 - 0.5, the y axis being
  // flipped.
  ExpectNear(child->Position(), {-1.56f, 2.06f, 0});
  parent->SetLocalEulerAngles({0, 0, 90});
  // The scaled offset (1, -0.5) turned by 90 degrees is (0.5, 1). Rotating before scaling would
  // give a different point.
  ExpectNear(child->Position(), {-2.56f + 0.5f, 2.56f + 1.0f, 0});
}

TEST(Transform, SetParentKeepsWorldPositionOrLocalValues) {
  engine::EngineHarness h;
  GameObject* a = GameObject::Create("a");
  a->SetLocalPosition({10, 0, 0});
  a->SetLocalScale({2, 2, 2});
  GameObject* o = GameObject::Create("o");
  o->SetLocalPosition({4, 4, 0});

  o->SetParent(a, true);
  ExpectNear(o->Position(), {4, 4, 0});
  // Keeping the world position means x = (4 - 10) / 2 and y = 4 / 2 in the parent's space.
  ExpectNear(o->LocalPosition(), {-3, 2, 0});
  ExpectNear(o->LossyScale(), {1, 1, 1});

  GameObject* b = GameObject::Create("b");
  o->SetParent(b, false);
  // Local values are kept instead, and as b sits at the origin the world position takes the same
  // numbers.
  ExpectNear(o->LocalPosition(), {-3, 2, 0});
  ExpectNear(o->Position(), {-3, 2, 0});
}

TEST(Transform, SiblingOrderAndRefusedCycles) {
  engine::EngineHarness h;
  GameObject* root = GameObject::Create("root");
  GameObject* a = GameObject::Create("a", root);
  GameObject* b = GameObject::Create("b", root);
  GameObject* c = GameObject::Create("c", root);
  c->SetAsFirstSibling();
  EXPECT_EQ(root->Child(0), c);
  // The order is now c, a, b.
  EXPECT_EQ(a->SiblingIndex(), 1);
  a->SetAsLastSibling();
  EXPECT_EQ(root->Child(2), a);
  EXPECT_EQ(b->SiblingIndex(), 1);

  engine::LogCapture log;
  root->SetParent(a);  // a is root's descendant
  // The refused call leaves the hierarchy as it was, with root still at the top.
  EXPECT_EQ(root->Parent(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "own descendant"));
}

TEST(Transform, ReparentingIntoInactiveParentDisables) {
  engine::EngineHarness h;
  GameObject* off = GameObject::Create("off");
  off->SetActive(false);
  GameObject* o = GameObject::Create("o");
  EXPECT_TRUE(o->ActiveInHierarchy());
  o->SetParent(off);
  EXPECT_FALSE(o->ActiveInHierarchy());
  // The object's own active flag was never changed, so leaving the inactive parent is enough to
  // enable it again.
  o->SetParent(nullptr);
  EXPECT_TRUE(o->ActiveInHierarchy());
}

}  // namespace
