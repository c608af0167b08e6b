// A proxy id that is not a live leaf of the broad phase is a programmer error: debug
// and sanitizer builds stop at the call instead of corrupting the tree.
#include <gtest/gtest.h>

#include "engine/physics/detail/dynamic_tree.h"

namespace {

using engine::physics::detail::Aabb;
using engine::physics::detail::DynamicTree;

#if !defined(NDEBUG)
TEST(DynamicTreeProxyDeathTest, BadProxiesStop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DynamicTree tree;
  Aabb box{{0, 0, 0}, {1, 1, 1}};
  int a = tree.Insert(box, 1);
  int b = tree.Insert(box, 2);
  EXPECT_EQ(tree.User(b), 2u);
  tree.Remove(a);
  EXPECT_DEATH(tree.Remove(a), "bad dynamic tree proxy");   // removed twice
  EXPECT_DEATH(tree.Update(99, box), "bad dynamic tree proxy");  // never handed out
  EXPECT_DEATH((void)tree.User(-1), "bad dynamic tree proxy");
  int c = tree.Insert(box, 3);
  tree.Update(c, box);
  EXPECT_TRUE(tree.Validate());
}
#endif

}  // namespace
