// Keeps the unit test binary non-empty while modules arrive.
#include <gtest/gtest.h>
TEST(Smoke, Builds) {
  SUCCEED();
}
