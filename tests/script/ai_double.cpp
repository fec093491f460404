/*
 * Records every call to four AI functions in one process-wide list, in the order they are entered,
 * and then runs each function's real body. Each Wrap function is bound by an __asm__ label to the
 * linker's wrap name for the function's mangled symbol. Each Real declaration is bound to the real
 * name, so callers of the AI function land in the Wrap function and the Wrap function reaches the
 * original body. The query functions read the same list, which grows until AiCallsClear empties
 * it.
 */
#include "ai_double.h"

#include "ai/combat/combat.h"
#include "ai/combat/contacts.h"

namespace {

// Entries are appended by Record and removed only by AiCallsClear, so the list holds every wrapped
// call since the last clear, oldest first.
std::vector<AiCall> gCalls;

// Returns the stored entry rather than the local copy, so a caller can fill in further fields. The
// reference stays valid only until the next push_back, which may reallocate the vector.
AiCall &Record(const char *name, SceneItem *ship, int slot = 0) {
    AiCall c;
    c.name = name;
    c.ship = ship;
    c.slot = slot;
    gCalls.push_back(c);
    return gCalls.back();
}

}  // namespace

const std::vector<AiCall> &AiCalls() { return gCalls; }
void AiCallsClear() { gCalls.clear(); }
int AiCallCount(const std::string &name) {
    int n = 0;
    // The comparison yields 0 or 1, so this counts the entries whose name matches exactly.
    for (const AiCall &c : gCalls) n += c.name == name;
    return n;
}
// n is decremented only on a name match, so n = 0 gives the first such call and n = 1 the second.
// The result is null when fewer than n + 1 calls have that name; the pointer is valid until the
// list next changes.
const AiCall *AiCallFind(const std::string &name, int n) {
    for (const AiCall &c : gCalls)
        if (c.name == name && n-- == 0) return &c;
    return nullptr;
}

// The linker's names of the wrapped calls: __real_ is the AI's body,
// __wrap_ the double's.
#define AI_SYMBOL(kind, mangled) "__" kind "_" mangled

// AI_SYMBOL("real", X) pastes to "__real_X", the name the linker binds to the original definition
// of X once X is wrapped; the wrap form is the name that callers of X are redirected to.
void RealStartOrder(SceneItem *, int) __asm__(AI_SYMBOL("real", "_Z16dunai_StartOrderP9SceneItemi"));
void WrapStartOrder(SceneItem *ship, int slot) __asm__(AI_SYMBOL("wrap", "_Z16dunai_StartOrderP9SceneItemi"));
void WrapStartOrder(SceneItem *ship, int slot) {
    // The call is recorded before the real body runs, so any wrapped calls the body makes appear
    // after it in the list.
    Record("StartOrder", ship, slot);
    RealStartOrder(ship, slot);
}

void RealSelectTarget(SceneItem *) __asm__(AI_SYMBOL("real", "_Z15dunSelectTargetP9SceneItem"));
void WrapSelectTarget(SceneItem *item) __asm__(AI_SYMBOL("wrap", "_Z15dunSelectTargetP9SceneItem"));
void WrapSelectTarget(SceneItem *item) {
    Record("SelectTarget", item);
    RealSelectTarget(item);
}

void RealForgetTarget(SceneItem *) __asm__(AI_SYMBOL("real", "_Z25dunForgetTargetEverywhereP9SceneItem"));
void WrapForgetTarget(SceneItem *item) __asm__(AI_SYMBOL("wrap", "_Z25dunForgetTargetEverywhereP9SceneItem"));
void WrapForgetTarget(SceneItem *item) {
    Record("ForgetTargetEverywhere", item);
    RealForgetTarget(item);
}

void RealForgetGoal(SceneItem *) __asm__(AI_SYMBOL("real", "_Z23dunForgetGoalEverywhereP9SceneItem"));
void WrapForgetGoal(SceneItem *item) __asm__(AI_SYMBOL("wrap", "_Z23dunForgetGoalEverywhereP9SceneItem"));
void WrapForgetGoal(SceneItem *item) {
    Record("ForgetGoalEverywhere", item);
    RealForgetGoal(item);
}
