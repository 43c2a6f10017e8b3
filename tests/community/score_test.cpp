/*
 * Checks that a default Score has no columns and four columns a bar.
 */
#include "community/score.hpp"

#include <gtest/gtest.h>

namespace melvo::community {
namespace {

TEST(Score, StartsEmptyInFourFour) {
    const Score score;
    EXPECT_EQ(score.columnsPerBar, 4);
    EXPECT_TRUE(score.columns.empty());
}

}  // namespace
}  // namespace melvo::community
