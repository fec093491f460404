// Game-file access: the one routine through which every data file opens,
// and the bounded whole-file reader the format readers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/core_state.h"

// Opens a data file by its game path (backslashes, any letter case, drive
// letters) relative to the data root; logs it to "filelog.txt" with
// "logfile". Returns the stream or null.
FILE *OpenGameFile(const char *path, const char *mode);
// True when the data file opens for reading (logged as any open is).
bool GameFileExists(const char *path);
// The whole file in a malloc'd block (freed with free), refused above
// `limit` bytes. False when it does not open or is too long (that one also
// refused in the log).
bool ReadGameFile(const char *name, uint8_t **data, size_t *size, size_t limit);
// Saves a whole data file so that it is either the old or the new one on
// disk at every moment, whatever ends the process; false when it could not
// be written (the old file then stays).
bool WriteGameFileWhole(const char *path, const void *data, size_t size);
// What a save was of, for the words the player is told when it fails.
enum class SaveKind : uint8_t { Career, Checkpoint, Settings };
// A save that could not be written (the file keeps what it had): said when
// it starts failing, "Cannot write NAME: why", on stderr and in "debug.txt",
// and on the message line through the hook the screens install; the tries
// that fail after it are counted, not said. What the game holds in memory
// stays as it is, and the next save writes it again. `error` is the errno of
// the failure (0: none known).
void SaveFailed(SaveKind kind, const char *name, int error);
// A save written: when it had been failing, that is said once, "Wrote NAME
// again after N failed tries", the same three ways.
void SaveSucceeded(SaveKind kind, const char *name);
// failedTries: 0 when the save has started failing; N when it was written
// again after N failed tries.
using SaveFailedHook = void (*)(SaveKind kind, const char *name, int failedTries);
void SetSaveFailedHook(SaveFailedHook hook);
// Renames a data file over another (the one at `to` goes); false when it
// could not be done.
bool RenameGameFile(const char *from, const char *to);
// Removes a data file; false when there was none or it could not be removed.
bool RemoveGameFile(const char *name);
// At start-up: removes the temporary files the writer above left in a game
// folder when the game was ended during a save, each with a "debug.txt" line.
void RemoveWriteLeftovers(const char *folder);
// A data file that opened but cannot be used (cut short, empty, not of its
// format): one "debug.txt" line naming it and what was wrong with it. Every
// reader of a game file says so when it refuses one.
void RefuseGameFile(const char *name, const char *why);
// A data file that opened but holds nothing, taken as it is: one "debug.txt"
// line naming it and what the game does without it.
void EmptyGameFile(const char *name, const char *instead);
// A data file of which only a part is used (cut short, a row cut through):
// one "debug.txt" line naming it and what of it is used.
void ShortGameFile(const char *name, const char *what);
// Whether a byte stands in a text of the game (a dialogue, objectives, a
// debriefing, a page, a table, a script's strings): not a control code
// other than a tab, a line end, a form feed or the end-of-file mark, nor
// one of the code page's bytes 128 to 159 that are no letter or mark of
// punctuation of its three languages (a byte of an English letter inverted
// is mostly one of these).
bool GameTextByte(uint8_t byte);
// The 1-based line of the first byte of a text that is no text's, 0 when
// there is none; the offset where that line begins in `lineStart`.
size_t GameTextFaultLine(const uint8_t *bytes, size_t size, size_t *lineStart = nullptr);
// "line N holds bytes that are no text", the reason a text is refused for.
void GameTextFault(size_t line, char *why, size_t size);
// Each of the three lines above names a file once in a run, however many
// readers meet it (a file written since is named again); this forgets the
// files named (a new game's state, in tests).
void ForgetToldFiles();
// Moves a damaged file out of the way of the file that will be written in
// its place: "NAME" becomes "NAME.bad" (or "NAME.bad2", ... when that is
// taken), and one line names both, on stderr and in "debug.txt". False when
// it could not be moved.
bool SetGameFileAside(const char *name, const char *why);
