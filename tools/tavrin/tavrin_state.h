// The installer callback library's mutable state in one record: the answers
// given ahead, and the prompt and the runner (tests put fakes in their
// place). ResetTavrinState() gives back what a fresh process has.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/tavrin/tavrin.h"

struct TavrinState {
    // Answers given ahead, for installs without anyone at the screen.
    std::vector<bool> answers;
    size_t nextAnswer = 0;
    bool answersRead = false;
    TavrinPromptFn tavrinPrompt = TavrinDefaultPrompt;
    TavrinRunFn tavrinRun = TavrinRealRun;

    bool operator==(const TavrinState &) const = default;
};
extern TavrinState gTavrin;

void ResetTavrinState();
