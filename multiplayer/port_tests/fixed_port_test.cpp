#include <gtest/gtest.h>
TEST(FixedPort, Placeholder) {}
