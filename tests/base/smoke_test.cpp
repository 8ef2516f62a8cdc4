/*
 * Brief check of ties to even and of Round32 throwing qv::Error.
 */
#include <gtest/gtest.h>

#include "base/rounding.h"

TEST(Rounding, TiesGoToEven) {
  EXPECT_EQ(qv::RoundTE(0.5L), 0);
  EXPECT_EQ(qv::RoundTE(1.5L), 2);
  EXPECT_EQ(qv::RoundTE(-2.5L), -2);
  EXPECT_THROW(qv::Round32(3e9L), qv::Error);
}
