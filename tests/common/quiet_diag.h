// The library's warnings and failures dropped: the fuzz targets feed it
// damaged input and the benches heavy work on purpose, and its messages
// would bury their own output.
#pragma once

#include "render/fw/fw.h"
#include "render/scene/scene.h"

inline void QuietDiagMessage(const char *) {}
inline vt_diaghandler gQuietDiag = {"quiet", QuietDiagMessage, QuietDiagMessage};

// Installed before the library begins, so its start-up is quiet too.
inline void QuietDiagnostics() { VtDiagHandlerSet(&gQuietDiag); }

// The library begun quietly, alone or with its scene database; true when
// it began.
inline bool QuietBegin() {
    QuietDiagnostics();
    return VtBegin() == VT_E_OK;
}
inline bool QuietBeginAll() {
    QuietDiagnostics();
    return VtBeginAll() == VT_E_OK;
}

// The library begun quietly for a scope and ended with it.
struct QuietLibrary {
    QuietLibrary() { QuietBegin(); }
    ~QuietLibrary() { VtEnd(); }
    QuietLibrary(const QuietLibrary &) = delete;
    QuietLibrary &operator=(const QuietLibrary &) = delete;
};
