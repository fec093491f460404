// The names that scripts and data files give for the game's files and
// folders. A mission is content a player may have downloaded: each name it
// gives stays inside the game's folder (the data root, which is also the
// folder the game writes in), never absolute, never on a drive, never
// climbing out with "..".
#pragma once

#include <cstddef>

// The longest game path a given name may stand for, with its end.
constexpr size_t kGamePathBytes = 260;

// Why a given name cannot stand for a path inside the game's folder ("it is
// empty", "it is absolute", "it carries a drive", "it climbs out of the
// game's folder", "it is too long"); null when it can. The path it stands for
// goes to `out` (when given, at most `size` bytes with the end): separators
// become backslashes, empty and "." components go, and each ".." takes back
// the component before it.
const char *GamePathFault(const char *given, char *out, size_t size);

// The game path that a statement or a reader (`who`) is given, resolved as
// above; false when it cannot be one, with one "debug.txt" line naming `who`
// and the path and saying why (a name refused again is not named again).
bool ConfineGamePath(const char *who, const char *given, char *out, size_t size);

// Where a writer of debugging and content-making files (the statements that
// save models, pictures, fonts and point lists; the star map's meshes) puts a
// file of the given name: under the "debug" folder of the game's folder,
// whatever folder the name begins with, the folders made as needed. False,
// with the line of ConfineGamePath, when the name cannot be a game path.
bool DebugWritePath(const char *who, const char *given, char *out, size_t size);
// Why a given name cannot be such a file (as GamePathFault, and "it is too
// long" once the debug folder is in front); null when it can, its path in
// `out` and its folders made. Says nothing: the caller names the refusal.
const char *DebugPathFault(const char *given, char *out, size_t size);

// A name read from a data file (a body of the universe) made fit to be one
// file name: letters, digits, '-' and bytes above 127 stay, anything else
// (separators, drive colons, dots, blanks, control characters) becomes '_';
// never empty, at most 64 bytes.
void SafeFileName(const char *name, char *out, size_t size);
