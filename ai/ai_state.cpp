#include "ai/ai_state.h"

// Not constinit: the record holds strings, which not every compiler's
// library can constant-initialise.
AiState gAiState;

void ResetAiState() { gAiState = AiState{}; }
