#include "server/web/api/replay_window.h"
#include <gtest/gtest.h>
TEST(ReplayWindow, Placeholder) { EXPECT_TRUE(true); }
