// The library's warnings and failures dropped: the fuzz targets feed it
// damaged input and the benches heavy work on purpose, and its messages
// would bury their own output.
#pragma once

#include "render/fw/fw.h"

inline void QuietDiagMessage(const char *) {}
inline vt_diaghandler gQuietDiag = {"quiet", QuietDiagMessage, QuietDiagMessage};

// Installed before the library begins, so its start-up is quiet too.
inline void QuietDiagnostics() { VtDiagHandlerSet(&gQuietDiag); }
