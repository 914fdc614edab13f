// The server clock check of the modal trial balance: both comparisons are strict.
#include "module/ModuleLifetime.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockCheck, MoreThanAnEighthOfADayEitherWayRefusesTheWindow)
{
    const double local = 45000.5;
    const double hour = 1.0 / 24;
    struct Case {
        double server;
        bool refused;
    } cases[] = {
        {local, false},
        {local + 0.125, false},
        {local - 0.125, false},
        {local + 4 * hour, true},
        {local - 4 * hour, true},
        {local + 0.125 + 1.0 / 86400, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RelogioDiverge(c.server, local), c.refused) << (c.server - local) * 24 << " hours";
}

} // namespace
