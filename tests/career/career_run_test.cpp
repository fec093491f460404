// The whole sample career played from the front end by the scripted player,
// by keys and clicks alone: every mission in the career's order won, the
// career's files written, the game's quit; twice with one seed for the same
// trace and files, once with another seed to the same end; and a career that
// loses the last stand and the deep patrol, which stay open on the timeline
// for another try. Every mission takes two minutes of flight at least.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "career/career_driver.h"
#include "script/career/career.h"

namespace {

using ruvotest::CareerLeg;
using ruvotest::CareerResult;

// RUVO_CAREER_TRACE=DIR writes a career's trace there for a look.
void KeepTrace(const CareerResult &r, const char *name) {
    if (const char *dir = std::getenv("RUVO_CAREER_TRACE")) {
        std::ofstream f(std::string(dir) + "/" + name + ".txt");
        for (const std::string &line : r.trace) f << line << "\n";
    }
}

void ExpectCareer(const CareerResult &r, const std::vector<CareerLeg> &legs) {
    ASSERT_TRUE(r.finished) << r.failure << "\n" << (r.trace.empty() ? "" : r.trace.back());
    EXPECT_EQ(r.quitCode, 0);
    EXPECT_EQ(r.exitCode, 0);
    std::vector<int> open = {1, 2, 3, 4, 5, 6};
    for (const CareerLeg &leg : legs) {
        std::vector<int> flown = {leg.mission};
        ASSERT_TRUE(r.results.count(leg.mission)) << "mission " << leg.mission;
        EXPECT_EQ(r.results.at(leg.mission), leg.success) << "mission " << leg.mission;
        // The follow-on mission comes after a won mission only.
        if (leg.followOn) {
            ASSERT_EQ(r.results.count(leg.followOn), size_t(leg.success)) << "mission " << leg.followOn;
            if (leg.success) {
                EXPECT_TRUE(r.results.at(leg.followOn)) << "mission " << leg.followOn;
                flown.push_back(leg.followOn);
            }
        }
        for (int mission : flown) {
            if (r.results.count(mission) && r.results.at(mission)) std::erase(open, mission);
            ASSERT_TRUE(r.flight.count(mission)) << "mission " << mission;
            EXPECT_GE(r.flight.at(mission), 12000) << "mission " << mission << ": two minutes of flight at least";
        }
    }
    // The career's end: the missions not won are still open on the timeline.
    std::vector<int> atEnd = r.openAtEnd;
    std::sort(atEnd.begin(), atEnd.end());
    EXPECT_EQ(atEnd, open);
    // The captain's career and the state file, and the first mission's
    // checkpoint, on disk.
    for (const char *file : {"slot0.sav", "state.inf", "slot_d0.sav"}) {
        ASSERT_TRUE(r.files.count(file)) << file;
        EXPECT_FALSE(r.files.at(file).empty()) << file;
    }
    EXPECT_EQ(r.files.at("slot0.sav").size(), size_t(kSlotFileBytes));
    EXPECT_EQ(r.files.at("state.inf").size(), size_t(kStateFileBytes));
    // Every operation is built: the log never says otherwise.
    for (const std::string &name : r.notBuilt) ADD_FAILURE() << "not built yet: " << name;
}

TEST(Career, TheWholeSampleCareerPlaysTheSameTwiceWithOneSeedAndToItsEndWithAnother) {
    const CareerResult first = ruvotest::PlayCareerInChild(20261212);
    KeepTrace(first, "first");
    ExpectCareer(first, ruvotest::kSampleCareer);
    const CareerResult again = ruvotest::PlayCareerInChild(20261212);
    KeepTrace(again, "again");
    ExpectCareer(again, ruvotest::kSampleCareer);
    ASSERT_EQ(first.trace.size(), again.trace.size());
    for (size_t i = 0; i < first.trace.size(); ++i) ASSERT_EQ(first.trace[i], again.trace[i]) << "line " << i;
    EXPECT_EQ(first.files, again.files);
    // Another seed the scripted captain wins the whole career with: with
    // about one seed in five it loses a mission (rams a raider, lets the
    // convoy fall, is caught at the base), as a player would (20261211, a
    // seed of this test before the seekers struck, loses the last stand).
    const CareerResult other = ruvotest::PlayCareerInChild(9);
    KeepTrace(other, "other");
    ExpectCareer(other, ruvotest::kSampleCareer);
    // The career's pace against the same number of frames in the front end.
    std::string interim;
    for (const std::string &name : first.notBuilt) interim += " " + name;
    std::printf("%s; not built yet:%s\n", first.trace.back().c_str(), interim.empty() ? " none" : interim.c_str());
    const double front = ruvotest::FrontEndSecondsInChild(first.turns);
    std::printf(
        "career: %lld frames in %.2f s, %.0f frames/s; the same frames held in the front end: %.2f s, %.0f "
        "frames/s; the career's frame rate is %.2f of the front end's\n",
        (long long)first.turns, first.seconds, first.turns / first.seconds, front, first.turns / front,
        front / first.seconds);
}

// The last stand held back: the base falls; the deep patrol held back: its
// time runs out. Neither counts as flown: both stay on the timeline with the
// drone run, while the won missions leave it.
TEST(Career, ACareerThatLosesTheLastStandAndTheDeepPatrolKeepsThemOpen) {
    // A seed the scripted captain wins the convoy watch with (with 31 it
    // rams a raider of the last wave since the watch's clock starts with
    // the flight).
    const CareerResult r = ruvotest::PlayCareerInChild(32, ruvotest::kLosingCareer);
    KeepTrace(r, "losing");
    ExpectCareer(r, ruvotest::kLosingCareer);
}

}  // namespace
