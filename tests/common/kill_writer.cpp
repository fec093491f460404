/*
 * Forks child writers and kills them with SIGKILL, either after a random pause or at one chosen
 * step of the writer's own hook, so a test can see what a killed write leaves on disk.
 * KillWhileWriting waits on a pipe before it starts the clock. KillAtStep hands the child a hook
 * that raises SIGKILL at the step held in gKillStep. FileBytes reads back what was left.
 */
#include "common/kill_writer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace ruvotest {

void KillWhileWriting(unsigned seed, int rounds, const std::function<void(int version)> &write,
                      const std::function<void(int round)> &check) {
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            write(0);
            // The byte goes down the pipe only after the first write(0) has returned, so the kill
            // always comes once a whole version exists.
            if (::write(ready[1], "!", 1) != 1) _exit(2);
            for (int v = 1;; v ^= 1) write(v);
        }
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        // The pause is 200 plus 0 to 4999 microseconds, one mt19937 draw a round, so one seed
        // repeats the same pauses.
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 5000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        check(round);
    }
}

namespace {

// Set only in the forked child, so the parent's copy stays -1 and its own hook calls never kill
// it.
int gKillStep = -1;

void KillAtHook(int step) {
    if (step == gKillStep) raise(SIGKILL);
}

}  // namespace

bool KillAtStep(int step, const std::function<void(void (*hook)(int step))> &install,
                const std::function<void()> &write) {
    pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "cannot fork";
        return false;
    }
    if (child == 0) {
        gKillStep = step;
        install(KillAtHook);
        write();
        // _exit leaves out the atexit handlers and buffers the child shares with the gtest parent.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer ended badly at step " << step;
    return false;
}

std::string FileBytes(const char *path) {
    std::string out;
    if (FILE *f = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(char(c));
        std::fclose(f);
    }
    return out;
}

}  // namespace ruvotest
