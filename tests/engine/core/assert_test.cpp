// Programmer errors stop a debug or sanitizer build at once with one line naming the
// place; release builds compile the checks out.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/assert.h"
#include "engine/core/weak_ref.h"

namespace {

struct Target {
  int value = 7;
};

#if !defined(NDEBUG)
TEST(AssertDeathTest, DereferencingADeadWeakReferenceStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Target target;
  engine::LifeToken life = engine::LifeToken::Acquire();
  engine::Ref<Target> ref(&target, life);
  EXPECT_EQ(ref->value, 7);
  life.End();
  EXPECT_EQ(ref.Get(), nullptr);  // checking first stays the safe way
  EXPECT_DEATH((void)ref->value, "\\[Assert\\] .*weak_ref.h:[0-9]+: dereferenced a dead or empty weak reference");
  EXPECT_DEATH((void)(*engine::Ref<Target>()).value, "dead or empty weak reference");
}

TEST(AssertDeathTest, AFailedCheckNamesItsConditionAndPlace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int proxies = 0;
  EXPECT_DEATH(NUMBRUSH_ASSERT(proxies > 0, "no proxies"), "assert_test.cpp:[0-9]+: no proxies \\(proxies > 0\\)");
  NUMBRUSH_ASSERT(proxies == 0, "not reached");
}
#else
TEST(AssertDeathTest, ReleaseBuildsCompileChecksOut) {
  int evaluated = 0;
  NUMBRUSH_ASSERT(++evaluated > 0, "not evaluated");
  EXPECT_EQ(evaluated, 0);
}
#endif

}  // namespace
