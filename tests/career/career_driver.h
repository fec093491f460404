// A scripted player for the sample career, run in the test's own process
// through the real frame loop (headless, fixed frame steps): from the front
// end's home page to a new captain and the timeline, then the missions in
// the career's order with the keys and clicks a player uses (briefing,
// stations, throttle, steering, the drive, targets, fire, the reply to a
// hail, the star map's jump), each mission's end and debriefing, and back to
// the timeline. The player flies a mission to win it, or holds back to lose
// it. What it does and sees goes into a trace, one line an event.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ruvotest {

// One mission of the career as the player flies it.
struct CareerLeg {
    int mission;
    int followOn;  // the mission flown next without the timeline (0 none)
    bool success;  // flown to win it; false: the player holds back and loses
};

// The sample career won: every mission in an order the timeline offers.
extern const std::vector<CareerLeg> kSampleCareer;
// A career that loses the last stand and the deep patrol.
extern const std::vector<CareerLeg> kLosingCareer;

struct CareerResult {
    bool finished = false;  // the career's end reached, every leg played
    std::string failure;    // what went wrong, when not finished
    std::vector<std::string> trace;
    std::map<int, bool> results;               // mission -> success
    std::map<int, int> flight;                 // mission -> centiseconds of flight (the mission clock's run)
    std::vector<int> openAtEnd;                // the timeline's open missions at the career's end
    std::map<std::string, std::string> files;  // the career's written files, name -> bytes
    std::vector<std::string> notBuilt;         // names "debug.txt" said were not built yet
    int64_t turns = 0;                         // frames run
    double seconds = 0;                        // wall time of the run
    int quitCode = -1;                         // the game's end: 0 when it quit cleanly
    int exitCode = -1;                         // the run's process's exit code (PlayCareerInChild)
};

// Plays the career's legs at the given depth; `seed` seeds the game's random
// generator at each launch and the player's own choices (small delays, how
// many throttle steps). Call from inside a fresh sample root as the working
// folder.
CareerResult PlayCareer(uint32_t seed, const std::vector<CareerLeg> &legs = kSampleCareer, int depth = 8);

// PlayCareer in a child process of its own in a fresh sample root, as the
// game runs once a process: what one career leaves in the process's
// globals never reaches the next. The child's exit code is the game's quit
// code (3 when the career did not finish).
CareerResult PlayCareerInChild(uint32_t seed, const std::vector<CareerLeg> &legs = kSampleCareer, int depth = 8);

// One mission named on the command line, flown to win or held back to
// lose, in a child process and a fresh sample root: its result and flight
// in the CareerResult's maps, the game's quit once it is over.
CareerResult FlyMissionInChild(int mission, bool win, uint32_t seed);

// The same number of frames with the game held in the front end (the home
// page and its film, no simulation): seconds of wall time; the InChild one
// in a child process and a fresh sample root.
double FrontEndSeconds(int64_t turns);
double FrontEndSecondsInChild(int64_t turns);

}  // namespace ruvotest
