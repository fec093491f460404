#include "ai/ai_state.h"

constinit AiState gAiState;

void ResetAiState() { gAiState = AiState{}; }
