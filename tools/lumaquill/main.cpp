/*
 * Command-line entry for the intro player. --help or -h prints the usage and exits with 0. Any
 * other argument is reported and ignored. PlayerWinMain's result becomes the exit code.
 */
#include <cstdio>
#include <cstring>

#include "tools/lumaquill/player.h"

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::printf(
                "usage: lumaquill\n"
                "Plays the intro film video/intro.mpg (of the folder it is started in) full screen and\n"
                "ends with it; Esc ends it early. It takes no options.\n");
            return 0;
        }
        std::fprintf(stderr, "lumaquill: unknown option %s (ignored; --help says what it does)\n", argv[i]);
    }
    return PlayerWinMain();
}
