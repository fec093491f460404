// Each sample mission named on the command line and played headless with a
// fixed frame step by the scripted player, seeded: held back, the player
// loses it (the raiders take what they came for, the drone gets away, the
// corvette is lost); the wins, and the losses of the last stand and the
// deep patrol, are the whole career's. RUVO_CAREER_TRACE=DIR writes each
// run's trace there for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "career/career_driver.h"

namespace {

struct Flight {
    int mission;
    bool win;
};

class MissionRun : public testing::TestWithParam<Flight> {};

TEST_P(MissionRun, EndsAsThePlayerFliesIt) {
    const Flight run = GetParam();
    const ruvotest::CareerResult r = ruvotest::FlyMissionInChild(run.mission, run.win, 20261212);
    if (const char *dir = std::getenv("RUVO_CAREER_TRACE")) {
        std::ofstream f(std::string(dir) + "/mission" + std::to_string(run.mission) + (run.win ? "_win" : "_lose") +
                        ".txt");
        for (const std::string &line : r.trace) f << line << "\n";
    }
    ASSERT_TRUE(r.finished) << r.failure << "\n" << (r.trace.empty() ? "" : r.trace.back());
    ASSERT_TRUE(r.results.count(run.mission));
    EXPECT_EQ(r.results.at(run.mission), run.win) << (r.trace.empty() ? "" : r.trace.back());
    EXPECT_EQ(r.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(HeldBack, MissionRun,
                         testing::Values(Flight{1, false}, Flight{2, false}, Flight{5, false}, Flight{6, false}),
                         [](const testing::TestParamInfo<Flight> &i) {
                             return "Mission" + std::to_string(i.param.mission) + (i.param.win ? "Won" : "Lost");
                         });

// The wins one by one, for a look at a single mission (RUVO_MISSION_WINS=1):
// the whole career flies them all.
INSTANTIATE_TEST_SUITE_P(Flown, MissionRun,
                         testing::ValuesIn(std::getenv("RUVO_MISSION_WINS") ? std::vector<Flight>{{1, true},
                                                                                                  {2, true},
                                                                                                  {3, true},
                                                                                                  {4, true},
                                                                                                  {5, true},
                                                                                                  {6, true},
                                                                                                  {3, false},
                                                                                                  {4, false}}
                                                                            : std::vector<Flight>{}),
                         [](const testing::TestParamInfo<Flight> &i) {
                             return "Mission" + std::to_string(i.param.mission) + (i.param.win ? "Won" : "Lost");
                         });

}  // namespace
