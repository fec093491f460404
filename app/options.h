// The command-line option table and its parser.
#pragma once

#include <cstdio>

#include "core/options.h"

// One command-line option: the word after the dash and what it does.
struct CommandSwitch {
    const char *name;
    void (*handler)();
    const char *help;  // one line for --help
};
// In search order, ended by a null name.
extern const CommandSwitch CommandSwitchTable[];

// word: a whole command-line word with its leading "-". The first table name
// equal to the rest (exactly, with case) runs; an unknown word is named on
// stderr and changes nothing. Null sets the front-end start flag.
void parseCommandSwitch(const char *word);

// "--help", "-help", "-h" or "-?".
bool IsHelpWord(const char *word);
// The usage line and every option with what it does.
void PrintCommandLineHelp(std::FILE *out);
