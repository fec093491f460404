/*
 * Reads a dialogue text into a tree of nodes, queues it, and plays it line by line with speech,
 * portrait and log entry. dunStartDialogue parses the header's speakers and the bracketed body
 * into nodes owned by one record, and appends the record to the queue. dunUpdateDialogue, called
 * each frame, counts down the line being played and then steps each idle record until it speaks,
 * waits for a reply or ends. At a set of alternatives the unsaid ones go into the shared choice
 * list. dunSelectDialogueSpeaker sorts them into slots by addressee, and dunPlayDialogueChoice
 * speaks the pick and goes on. Finished or cancelled records are unlinked and freed together with
 * their nodes and choices.
 */
#include "script/story/dialogue.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RES/store/resman.h"
#include "core/core_state.h"
#include "core/files.h"
#include "core/frame.h"
#include "core/log.h"
#include "core/options.h"
#include "platform/platform_state.h"
#include "platform/sound.h"
#include "script/compile/symbols.h"
#include "script/mission/mission.h"
#include "script/screens.h"
#include "script/script_state.h"
#include "world/services.h"

namespace {

// Indexed by options.language; a language of 3 or more takes the first name.
const char *const kPlayerNames[3] = {"You", "Vous", "Sie"};
// Modes for setSpeakerClipMode: Talk while a non-player line or a non-player pick plays, Listen
// when a line ends or the player picks, None after a full clear.
constexpr uint16_t kComArmNone = 0xFFFF, kComArmListen = 1, kComArmTalk = 2;

// The reply slots refill for this name after a pick.

SoundSlot *SlotOf(ResourceHandle *sample) { return sample ? static_cast<SoundSlot *>(sample->data) : nullptr; }

// A null handle or one without slot data stops nothing.
void StopSample(ResourceHandle *sample) {
    if (SoundSlot *slot = SlotOf(sample)) SoundStop(slot);
}

// Walks the owned chain, not next or alternative: the tree links back into its sets and many paths
// meet at one set end, so only this chain, where NewNode puts every node exactly once, frees each
// node once.
void FreeNodes(DialogueRecord *record, bool stopSamples) {
    for (DialogueNode *n = record->nodes; n;) {
        DialogueNode *next = n->owned;
        n->flags |= DialogueFlag::Freed;
        if (stopSamples) StopSample(n->sample);
        std::free(n->text);
        std::free(n->shortText);
        std::free(n);
        n = next;
    }
    record->nodes = nullptr;
}

// Takes every reply choice of a dialogue (or all, for null) out of the list.
void DropChoices(const DialogueRecord *record) {
    // Works on the link pointer so that removing the head and removing a middle entry are one
    // case. Slots holding a removed choice are cleared so the GUI never sees a freed one.
    for (DialogueChoice **link = &gScriptDialogueState.dialogueChoices; *link;) {
        DialogueChoice *c = *link;
        if (!record || c->dialogue == record) {
            *link = c->next;
            for (DialogueChoice *&slot : gScriptDialogueState.dialogueChoiceSlots)
                if (slot == c) slot = nullptr;
            std::free(c);
        } else {
            link = &c->next;
        }
    }
}

// Choices point at nodes, so they go before the nodes do.
void FreeRecord(DialogueRecord *record, bool stopSamples) {
    DropChoices(record);
    FreeNodes(record, stopSamples);
    std::free(record);
}

// Unlinks a record from the queue.
void Unlink(DialogueRecord *record) {
    // Only the first match is removed; a record not in the queue leaves it unchanged.
    for (DialogueRecord **link = &gScriptDialogueState.dialogueQueue; *link; link = &(*link)->next)
        if (*link == record) {
            *link = record->next;
            return;
        }
}

// ---- Parsing -----------------------------------------------------------------------

struct Parser {
    DialogueRecord *record;
    const char *body;  // the text after the header
    size_t size;
    // Read position in body; every parsing step moves it forward.
    size_t at;
    int line;           // number of the next line
    int lineStart;      // 0, or 3 for one special dialogue
    bool sharedSample;  // one sample for every line
    // Filled once by dunStartDialogue when sharedSample is set.
    char sharedPath[300];
    const char *resourceName;

    // calloc leaves next, alternative, value, speaker and addressee at 0, so an addressee never
    // named points at the player's slot.
    DialogueNode *NewNode(uint32_t flags) {
        DialogueNode *n = static_cast<DialogueNode *>(std::calloc(1, sizeof(DialogueNode)));
        if (!n) dunFatalError("Dialogue: out of memory");
        n->flags = flags;
        n->owned = record->nodes;
        record->nodes = n;
        return n;
    }

    // A line starts with an upper-case letter and a colon, as "K:"; the k + 1 check keeps body[k +
    // 1] inside the text.
    bool LineStartAt(size_t k) const {
        return k + 1 < size && std::isupper(static_cast<unsigned char>(body[k])) && body[k + 1] == ':';
    }
    bool MarkupAt(size_t k) const {
        const char c = body[k];
        return c == '(' || c == ')' || c == '=' || c == '*' || c == '&' || LineStartAt(k);
    }
    // The next markup position from k, or size.
    size_t NextMarkup(size_t k) const {
        while (k < size && !MarkupAt(k)) ++k;
        return k;
    }

    // -1 for a letter the header did not define.
    int SpeakerIndex(char letter) const {
        for (int i = 0; i < record->speakerCount; ++i)
            if (record->letters[i] == letter) return i;
        return -1;
    }

    // A bracketed part "[...]" or "{...}" right at k; false (and nothing
    // taken) when it is not closed before the next markup.
    bool Bracketed(char open, char close, size_t *from, size_t *to) {
        // Only at `at` itself, no blanks skipped. Example: "{Hi}" at at = 10 gives from 11, to 13,
        // and at 14.
        if (at >= size || body[at] != open) return false;
        size_t end = at + 1;
        while (end < size && body[end] != close && !MarkupAt(end)) ++end;
        if (end >= size || body[end] != close) return false;
        *from = at + 1;
        *to = end;
        at = end + 1;
        return true;
    }

    // The line counter numbers the per-line files, so each Line call must come before ++line.
    ResourceHandle *Sample() {
        char path[300];
        // The snprintf with "%s" copies the shared path whole, truncated at 300 bytes.
        if (sharedSample) std::snprintf(path, sizeof path, "%s", sharedPath);
        else dunDialogueSamplePath(resourceName, line, path, sizeof path);
        // A missing sample leaves the line silent.
        if (!path[0] || !gPlatformState.SoundEnabled || !GameFileExists(path)) return nullptr;
        // The sample is only used when its slot has a buffer; speech marks it as spoken line.
        ResourceHandle *h = resmanRegisterLoad(path, ResWav2Snd);
        SoundSlot *slot = SlotOf(h);
        if (!slot || !slot->buffer) return nullptr;
        slot->speech = 1;
        return h;
    }

    // The letter and colon are skipped first. P is the player at speaker 0; an unknown letter also
    // gets speaker 0 but no name prefix.
    DialogueNode *Line() {
        const char letter = body[at];
        at += 2;
        DialogueNode *n = NewNode(letter == 'P' ? DialogueFlag::Player : 0);
        const int index = letter == 'P' ? 0 : SpeakerIndex(letter);
        n->speaker = int16_t(index < 0 ? 0 : index);
        size_t from, to;
        // Only player lines take options: '-' optional, '+' final, a defined letter the addressee.
        if (letter == 'P' && Bracketed('[', ']', &from, &to)) {
            for (size_t k = from; k < to; ++k) {
                const char o = body[k];
                if (o == '-') n->flags |= DialogueFlag::Optional;
                else if (o == '+') n->flags |= DialogueFlag::Final;
                else if (std::isupper(static_cast<unsigned char>(o)) && SpeakerIndex(o) >= 0)
                    n->addressee = int16_t(SpeakerIndex(o));
            }
        }
        if (Bracketed('{', '}', &from, &to)) {
            n->shortText = static_cast<char *>(std::malloc(to - from + 1));
            if (!n->shortText) dunFatalError("Dialogue: out of memory");
            std::memcpy(n->shortText, body + from, to - from);
            n->shortText[to - from] = 0;
        }
        size_t end = NextMarkup(at);
        size_t from2 = at;
        // Blanks after the colon and the line break before the next mark
        // are not part of the text.
        while (from2 < end && (body[from2] == ' ' || body[from2] == '\t')) ++from2;
        size_t to2 = end;
        while (to2 > from2 && std::isspace(static_cast<unsigned char>(body[to2 - 1]))) --to2;
        at = end;
        // Example: speaker "Kim" and text "Go" make "Kim - Go", with a length of 3 + 3 + 2 = 8,
        // the terminator not counted.
        const char *prefix = index < 0 ? "" : record->names[index];
        const char *dash = index < 0 ? "" : " - ";
        const size_t length = std::strlen(prefix) + std::strlen(dash) + (to2 - from2);
        n->text = static_cast<char *>(std::malloc(length + 1));
        if (!n->text) dunFatalError("Dialogue: out of memory");
        std::snprintf(n->text, length + 1, "%s%s%.*s", prefix, dash, int(to2 - from2), body + from2);
        n->length = int32_t(length);
        n->sample = Sample();
        // Counts lines in order of the text, whether a sample was found or not.
        ++line;
        return n;
    }

    // The sign, "0x" for base 16 and a leading 0 for base 8 follow "%i". Examples: "=0x1F" gives
    // 31, "=017" gives 15, "=-9" gives -9.
    DialogueNode *ValueItem() {
        ++at;  // "=" or "*"
        DialogueNode *n = NewNode(DialogueFlag::Value);
        // An integer as the C library's "%i" reads it, within the text.
        size_t k = at;
        while (k < size && (body[k] == ' ' || body[k] == '\t')) ++k;
        bool negative = false;
        if (k < size && (body[k] == '-' || body[k] == '+')) negative = body[k++] == '-';
        int base = 10;
        if (k + 1 < size && body[k] == '0' && (body[k + 1] == 'x' || body[k + 1] == 'X')) {
            base = 16;
            k += 2;
        } else if (k < size && body[k] == '0') {
            base = 8;
        }
        int64_t value = 0;
        for (; k < size; ++k) {
            const int c = static_cast<unsigned char>(body[k]);
            // A character that is no digit gets 99, and any digit not below the base also ends the
            // number, as '8' in base 8.
            const int d = std::isdigit(c) ? c - '0' : std::isxdigit(c) ? (std::tolower(c) - 'a' + 10) : 99;
            if (d >= base) break;
            if (value < 0x7FFFFFFF) value = value * base + d;
        }
        if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
        n->value = int32_t(negative ? -value : value);
        return n;
    }

    // One bracket level being built. A set collects consecutive bracketed groups; lastAlt is the
    // head of the newest one, so the next group hangs on its alternative link.
    struct Block {
        DialogueNode *head = nullptr, *tail = nullptr;
        DialogueNode *set = nullptr;      // the set open in this block
        DialogueNode *lastAlt = nullptr;  // first node of its last alternative
    };

    static void Append(Block &b, DialogueNode *n) {
        if (b.tail) b.tail->next = n;
        else b.head = n;
        b.tail = n;
    }

    // Ends the set open in a block with its end node.
    void EndSet(Block &b, uint32_t extra) {
        DialogueNode *end = NewNode(DialogueFlag::SetEnd | extra);
        b.lastAlt->alternative = end;
        b.tail = end;
        b.set = nullptr;
        b.lastAlt = nullptr;
    }

    // Builds the tree of the body from its first "(" into the root.
    void Build(DialogueNode *root) {
        while (at < size && body[at] != '(') ++at;
        Block top;
        Append(top, root);
        // A body without "(" makes a dialogue that ends at once.
        if (at >= size) {
            Append(top, NewNode(DialogueFlag::End));
            return;
        }
        ++at;
        // Blocks still open; the top block sits under the first.
        std::vector<Block> open;
        open.push_back(top);
        while (!open.empty()) {
            at = NextMarkup(at);
            Block &b = open.back();
            // Balanced brackets close every block before the end; were the
            // end reached, it closes what is open.
            const char c = at < size ? body[at] : ')';
            if (c == '(') {
                ++at;
                if (!b.set) {
                    DialogueNode *set = NewNode(DialogueFlag::Set);
                    Append(b, set);
                    b.set = set;
                }
                // The new block is the set's next alternative.
                open.push_back(Block{});
                continue;
            }
            if (c == ')') {
                if (at < size) ++at;
                if (open.size() == 1) {
                    if (b.set) EndSet(b, DialogueFlag::End);
                    else Append(b, NewNode(DialogueFlag::End));
                    open.pop_back();
                    return;
                }
                if (b.set) EndSet(b, 0);
                // An empty "()" still needs a node so the alternative chain has a link.
                if (!b.head) Append(b, NewNode(DialogueFlag::Structural));
                Block done = b;
                open.pop_back();
                Block &parent = open.back();
                // The first group is reached through the set's next link, later ones through the
                // previous group's alternative.
                if (!parent.lastAlt) parent.set->next = done.head;
                else parent.lastAlt->alternative = done.head;
                parent.lastAlt = done.head;
                // The group's last node leads back to the set, which is checked again there.
                done.tail->next = parent.set;
                continue;
            }
            // Anything else first ends a set before it.
            if (b.set) EndSet(b, 0);
            // '&' moves on by one character, and NextMarkup then passes over its text.
            if (LineStartAt(at)) Append(b, Line());
            else if (c == '=' || c == '*') Append(b, ValueItem());
            else ++at;  // "&": the text after it up to the next mark is skipped
        }
    }
};

// Speaker definitions "X=Name" of the header; P is always the player.
void ReadHeader(DialogueRecord *record, const char *text, size_t headerEnd) {
    // Slot 0 is always P with the player's name in the chosen language, whatever the header says.
    record->letters[0] = 'P';
    std::snprintf(record->names[0], kDialogueNameBytes, "%s",
                  kPlayerNames[gCoreState.options.language < 3 ? gCoreState.options.language : 0]);
    record->speakerCount = 1;
    for (size_t i = 0; i + 1 < headerEnd; ++i) {
        const char letter = text[i];
        if (!std::isupper(static_cast<unsigned char>(letter)) || text[i + 1] != '=' || letter == 'P') continue;
        // A letter right after a letter or digit is part of a word, not a definition. Example:
        // "K=Kim B=Bo" defines K and B, in that order.
        if (i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1]))) continue;
        size_t k = i + 2;
        char name[kDialogueNameBytes];
        int n = 0;
        while (k < headerEnd && std::isalnum(static_cast<unsigned char>(text[k]))) {
            // Longer names are cut to kDialogueNameBytes - 1 characters, but the whole name is
            // passed over.
            if (n < kDialogueNameBytes - 1) name[n++] = text[k];
            ++k;
        }
        name[n] = 0;
        i = k - 1;
        // A letter defined again keeps its first name; five speakers at most.
        bool known = false;
        for (int s = 0; s < record->speakerCount; ++s) known |= record->letters[s] == letter;
        if (known || record->speakerCount >= kDialogueSpeakers) continue;
        record->letters[record->speakerCount] = letter;
        std::memcpy(record->names[record->speakerCount], name, size_t(n) + 1);
        ++record->speakerCount;
    }
}

// Brackets of the body balance (and never close more than is open).
bool Balanced(const char *body, size_t size) {
    // Example: ")(" fails at its first character though its counts match.
    long depth = 0;
    for (size_t i = 0; i < size; ++i) {
        if (body[i] == '(') ++depth;
        else if (body[i] == ')' && --depth < 0) return false;
    }
    return depth == 0;
}

// The code (two characters before the last backslash) and base name of a
// dialogue file.
void NameParts(const char *resourceName, char code[3], char *base, size_t baseSize) {
    // Example: "dlg\07\t5.txt" gives code "07" and base "t5". A name of four characters or fewer
    // gives an empty base, and so no sample path.
    code[0] = code[1] = code[2] = 0;
    base[0] = 0;
    if (!resourceName) return;
    const char *slash = std::strrchr(resourceName, '\\');
    if (slash && slash - resourceName >= 2) {
        code[0] = slash[-2];
        code[1] = slash[-1];
    }
    const char *name = slash ? slash + 1 : resourceName;
    size_t n = std::strlen(name);
    n = n > 4 ? n - 4 : 0;  // without its four-character extension
    if (n >= baseSize) n = baseSize - 1;
    std::memcpy(base, name, n);
    base[n] = 0;
}

bool SharedFrenchSample(const char *code) { return gCoreState.options.language == 1 && !std::strcmp(code, "98"); }

// ---- Playing -----------------------------------------------------------------------

DialogueNode *SetEndOf(DialogueNode *set) {
    // Null when the chain has no set end.
    DialogueNode *alt = set->next;
    while (alt && !(alt->flags & DialogueFlag::SetEnd)) alt = alt->alternative;
    return alt;
}

void AddChoice(DialogueRecord *record, DialogueNode *node) {
    DialogueChoice *c = static_cast<DialogueChoice *>(std::calloc(1, sizeof(DialogueChoice)));
    if (!c) dunFatalError("Dialogue: out of memory");
    c->node = node;
    c->dialogue = record;
    // An addressee out of range falls back to name 0, the player.
    c->addressee = record->names[node->addressee >= 0 && node->addressee < record->speakerCount ? node->addressee : 0];
    // Appended at the tail, so choices keep the order of the text.
    DialogueChoice **link = &gScriptDialogueState.dialogueChoices;
    while (*link) link = &(*link)->next;
    *link = c;
    dunCall(ScriptGui().redrawChoices);
}

// Speaks a line: log entry, portrait, speech; its time.
void Speak(DialogueRecord *record, DialogueNode *node, const char *portrait) {
    gScriptDialogueState.dialogueSpeaking = record->owner;
    dunCall(ScriptGui().setSpeaker, portrait);
    dunCall(dunHud().missionLogAddText, node->text);
    int32_t speech = 0;
    if (SoundSlot *slot = SlotOf(node->sample)) {
        // The previous speech stops only when this line has its own sample.
        StopSample(gScriptDialogueState.dialogueSpeech);
        gScriptDialogueState.dialogueSpeech = node->sample;
        SoundStartFadedIn(slot, 0, 0, 0, 0);
        speech = SoundDurationCs(slot) + 100;
    }
    const int32_t feed = dunCall(ScriptGui().messageTime, node->text);
    // The longer of speech and text feed times. Example: a speech duration of 250 gives 350; with
    // a feed of 300, remaining is 350.
    record->remaining = gScriptDialogueState.dialogueHoldOff = speech > feed ? speech : feed;
    record->state = uint8_t((record->state & ~DialogueState::Waiting) | DialogueState::Playing);
}

// Steps a record through its tree until something stops it.
void Step(DialogueRecord *record) {
    // Bounds the walk so that a tree that never reaches a line, a set or an end cannot hang the
    // frame.
    for (int guard = 0; guard < 100000; ++guard) {
        DialogueNode *n = record->current;
        if (!n || (n->flags & DialogueFlag::End)) return;
        if (n->flags & DialogueFlag::Set) {
            bool said = false, final = false, optionalOnly = true;
            for (DialogueNode *alt = n->next; alt && !(alt->flags & DialogueFlag::SetEnd); alt = alt->alternative) {
                if (alt->flags & DialogueFlag::Said) {
                    said = true;
                    if (alt->flags & DialogueFlag::Final) final = true;
                } else if (!(alt->flags & DialogueFlag::Optional)) {
                    optionalOnly = false;
                }
            }
            // A set is left when a said alternative is final, or when something was said and only
            // optional ones remain; once all are said, it is left too.
            if (final || (said && optionalOnly)) {
                DialogueNode *end = SetEndOf(n);
                // Null after the top-level end, which has no next; the record is then freed.
                record->current = end ? end->next : nullptr;
                return;
            }
            for (DialogueNode *alt = n->next; alt && !(alt->flags & DialogueFlag::SetEnd); alt = alt->alternative)
                if (!(alt->flags & DialogueFlag::Said)) AddChoice(record, alt);
            record->state |= DialogueState::Waiting;
            return;
        }
        if (n->flags & DialogueFlag::Value) {
            if (record->valueTarget) ScriptSetSymbolInt(record->valueTarget, n->value);
            record->current = n->next;
            continue;
        }
        if (!n->text) {  // structural nodes and set ends
            record->current = n->next;
            continue;
        }
        if (!(n->flags & DialogueFlag::Player)) dunCall(ScriptGui().setSpeakerClipMode, kComArmTalk);
        Speak(record, n, record->names[n->speaker]);
        record->current = n->next;
        return;
    }
}

}  // namespace

void dunDialogueSamplePath(const char *resourceName, int line, char *out, int size) {
    if (size <= 0) return;
    out[0] = 0;
    char code[3], base[128];
    NameParts(resourceName, code, base, sizeof base);
    if (!base[0]) return;
    static const char *const kPaths[3] = {"%s\\m%s_%s", "%sFrench\\m%s_%s", "%sGerman\\m%s_%s"};
    char path[512];
    if (SharedFrenchSample(code)) {
        std::snprintf(path, sizeof path, "%sFrench\\m%s_0_%s", gCoreState.files.audioFolder, code, base);
        std::snprintf(out, size_t(size), "%s.wav", path);
        return;
    }
    std::snprintf(path, sizeof path, kPaths[gCoreState.options.language < 3 ? gCoreState.options.language : 0],
                  gCoreState.files.audioFolder, code, base);
    std::snprintf(out, size_t(size), "%s_%1i.wav", path, line);
}

DialogueNode *dunStartDialogue(ResourceHandle *resource, ScriptSymbol *valueTarget, ScriptSymbol *ownerSymbol,
                               SceneItem *owner) {
    const char *text = resource ? static_cast<const char *>(resmanLoad(resource)) : nullptr;
    // A null resource, or one that gives no text, starts nothing and returns null.
    if (!text) return nullptr;
    const size_t size = std::strlen(text);
    const char *close = static_cast<const char *>(std::memchr(text, '>', size));
    // The header is the text before the first '>'; without one, it is all of the text and the body
    // is empty.
    const size_t headerEnd = close ? size_t(close - text) : size;
    const char *body = text + headerEnd;
    const size_t bodySize = size - headerEnd;
    // A damaged dialogue (a cut text) is refused by name, and the mission
    // goes on without it.
    if (!Balanced(body, bodySize)) {
        RefuseGameFile(resource->name, "Dialogue parse error - Number of brackets in dialogue is wrong.");
        return nullptr;
    }

    DialogueRecord *record = static_cast<DialogueRecord *>(std::calloc(1, sizeof(DialogueRecord)));
    if (!record) dunFatalError("Dialogue: out of memory");
    record->valueTarget = valueTarget;
    record->ownerSymbol = ownerSymbol;
    record->owner = owner;
    ReadHeader(record, text, headerEnd);

    Parser p{};
    p.record = record;
    p.body = body;
    p.size = bodySize;
    p.resourceName = resource->name;
    char code[3], base[128];
    NameParts(resource->name, code, base, sizeof base);
    // For code "01" and base "t194" the sample numbers start at 3, otherwise at 0.
    p.line = p.lineStart = (!std::strcmp(code, "01") && !std::strcmp(base, "t194")) ? 3 : 0;
    p.sharedSample = SharedFrenchSample(code);
    if (p.sharedSample) dunDialogueSamplePath(resource->name, 0, p.sharedPath, sizeof p.sharedPath);
    DialogueNode *root = p.NewNode(DialogueFlag::Structural);
    p.Build(root);
    record->root = record->current = root;

    // Appended at the tail, so records update in the order they were started.
    DialogueRecord **link = &gScriptDialogueState.dialogueQueue;
    while (*link) link = &(*link)->next;
    *link = record;
    return root;
}

void dunUpdateDialogue() {
    for (DialogueRecord *r = gScriptDialogueState.dialogueQueue; r;) {
        DialogueRecord *next = r->next;
        if (r->remaining > 0) {
            // At most 20 per frame. Example: a rawStep of 50 takes only 20, so one long frame
            // cannot cut a line short.
            const int32_t step = gCoreState.frame.rawStep < 20 ? gCoreState.frame.rawStep : 20;
            r->remaining -= step;
            if (r->remaining <= 0) {
                r->remaining = 0;
                r->state &= ~DialogueState::Playing;
                dunCall(ScriptGui().setSpeakerClipMode, kComArmListen);
            }
        }
        const bool atEnd = r->current && (r->current->flags & DialogueFlag::End);
        // Skipped while a line plays or a choice is awaited; Step may set Playing again at once.
        if (!atEnd && !(r->state & (DialogueState::Waiting | DialogueState::Playing))) Step(r);
        // A record goes only once its last line has ended; next was kept before, so freeing r does
        // not break the walk.
        if (!(r->state & DialogueState::Playing) && (!r->current || (r->current->flags & DialogueFlag::End))) {
            Unlink(r);
            FreeRecord(r, true);
        }
        r = next;
    }
}

bool dunSkipDialogueLine() {
    if (!gScriptDialogueState.dialogueQueue) return false;
    StopSample(gScriptDialogueState.dialogueSpeech);
    dunCall(ScriptGui().resetTextFeed);
    for (DialogueRecord *r = gScriptDialogueState.dialogueQueue; r; r = r->next)
        if (r->state & DialogueState::Playing) r->remaining = 1;
    return true;
}

bool dunDialogueLinePlaying() {
    for (const DialogueRecord *r = gScriptDialogueState.dialogueQueue; r; r = r->next)
        if (r->state & DialogueState::Playing) return true;
    return false;
}

void dunClearDialogue() {
    while (DialogueRecord *r = gScriptDialogueState.dialogueQueue) {
        gScriptDialogueState.dialogueQueue = r->next;
        FreeRecord(r, true);
    }
    DropChoices(nullptr);
    for (DialogueChoice *&slot : gScriptDialogueState.dialogueChoiceSlots) slot = nullptr;
    gScriptDialogueState.dialogueChoiceCount = 0;
    gScriptDialogueState.dialogueSpeakersChanged = 1;
    StopSample(gScriptDialogueState.dialogueSpeech);
    gScriptDialogueState.dialogueSpeech = nullptr;
    gScriptDialogueState.dialogueSpeaking = nullptr;
    dunCall(ScriptGui().setSpeakerClipMode, kComArmNone);
    dunCall(ScriptGui().resetTextFeed);
}

// Unlike dunClearDialogue, this neither stops samples nor touches the GUI.
void dunResetDialogueQueue() {
    // The samples may be gone with the resources already: only the records
    // and their trees are given back.
    while (DialogueRecord *r = gScriptDialogueState.dialogueQueue) {
        gScriptDialogueState.dialogueQueue = r->next;
        FreeRecord(r, false);
    }
    DropChoices(nullptr);
    gScriptDialogueState.dialogueChoiceCount = 0;
    gScriptDialogueState.dialogueSpeech = nullptr;
    gScriptDialogueState.dialogueSpeaking = nullptr;
}

// All records of the owner go, not just the first.
void dunCancelDialogueById(SceneItem *owner) {
    if (!owner) return;
    for (DialogueRecord *r = gScriptDialogueState.dialogueQueue; r;) {
        DialogueRecord *next = r->next;
        if (r->owner == owner) {
            Unlink(r);
            FreeRecord(r, true);
        }
        r = next;
    }
    if (gScriptDialogueState.dialogueSpeaking == owner) gScriptDialogueState.dialogueSpeaking = nullptr;
}

// Only the first record started by this symbol is removed.
void dunCancelDialogueBySymbol(const ScriptSymbol *symbol) {
    for (DialogueRecord *r = gScriptDialogueState.dialogueQueue; r; r = r->next)
        if (r->ownerSymbol == symbol) {
            Unlink(r);
            FreeRecord(r, true);
            return;
        }
}

// A null owner asks whether any dialogue is queued.
bool dunIsDialoguePlaying(const SceneItem *owner) {
    for (DialogueRecord *r = gScriptDialogueState.dialogueQueue; r; r = r->next)
        if (!owner || r->owner == owner) return true;
    return false;
}

bool dunIsDialogueQueuedFor(const ScriptSymbol *dialogue) {
    for (DialogueRecord *r = gScriptDialogueState.dialogueQueue; r; r = r->next)
        if (r->ownerSymbol == dialogue) return true;
    return false;
}

void dunSelectDialogueSpeaker(const char *name) {
    std::snprintf(gScriptDialogueState.selectedSpeaker, sizeof gScriptDialogueState.selectedSpeaker, "%s",
                  name ? name : "");
    int n = 0;
    // Fills the slots in list order with the choices addressed to this name, up to
    // kDialogueChoiceSlots; a null name matches none.
    for (DialogueChoice *c = gScriptDialogueState.dialogueChoices; c && n < kDialogueChoiceSlots; c = c->next)
        if (name && c->addressee && !std::strcmp(c->addressee, name)) gScriptDialogueState.dialogueChoiceSlots[n++] = c;
    gScriptDialogueState.dialogueChoiceCount = int16_t(n);
    for (int i = n; i < kDialogueChoiceSlots; ++i) gScriptDialogueState.dialogueChoiceSlots[i] = nullptr;
}

void dunPlayDialogueChoice(DialogueChoice *choice) {
    if (!choice) return;
    DialogueRecord *record = choice->dialogue;
    DialogueNode *node = choice->node;
    // Said keeps the set from offering this alternative again and counts toward leaving it.
    node->flags |= DialogueFlag::Said;
    dunCall(ScriptGui().setSpeakerClipMode, (node->flags & DialogueFlag::Player) ? kComArmListen : kComArmTalk);
    if (node->text) {
        Speak(record, node, choice->addressee);
    } else {
        record->state = uint8_t((record->state & ~DialogueState::Waiting) | DialogueState::Playing);
    }
    // After a text line this is the next node in its group; the last one leads back to the set.
    record->current = node->next;
    DropChoices(record);
    gScriptDialogueState.dialogueSpeakersChanged = 1;
    dunSelectDialogueSpeaker(gScriptDialogueState.selectedSpeaker);
}
