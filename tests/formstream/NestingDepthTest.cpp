// The bound that every reader of the form stream puts on its nesting.
#include "formstream/NestingDepth.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

namespace vorlith {
namespace {

TEST(NestingDepth, LevelsCountWhileOpenAndTheOneBeyondTheLimitFailsUncounted) {
    TNestingDepth depth(2, "too deep");
    {
        const TNestingLevel first(depth);
        const TNestingLevel second(depth);
        EXPECT_EQ(depth.Depth(), 2);
        try {
            const TNestingLevel third(depth);
            ADD_FAILURE() << "a third level opened";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), "too deep");
        }
        EXPECT_EQ(depth.Depth(), 2);
    }
    EXPECT_EQ(depth.Depth(), 0);
    // A failure inside a level closes it on its way out.
    try {
        const TNestingLevel level(depth);
        throw EReadError("inside");
    } catch (const EReadError&) {
    }
    EXPECT_EQ(depth.Depth(), 0);
}

} // namespace
} // namespace vorlith
