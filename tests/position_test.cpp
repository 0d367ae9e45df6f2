#include <gtest/gtest.h>
#include "position/position.h"
TEST(Position, Placeholder) { reset_position(); EXPECT_EQ(side_to_move, WHITE); }
