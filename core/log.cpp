#include "core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/core_state.h"
#include "core/options.h"
#include "os/os.h"

// The process's owner installs these once (the program its exit, the tests
// a hook that throws, the fuzz targets and benches a silent sink), and no
// reset of the game's state takes them back: they stay out of the core's
// record.
static FatalHook gFatalHook = nullptr;
static DebugSink gDebugSink = nullptr;

void dunSetFatalHook(FatalHook hook) { gFatalHook = hook; }
void dunSetDebugSink(DebugSink sink) { gDebugSink = sink; }
void dunSetLogClock(LogClock clock) { gCoreState.log.logClock = clock; }
FatalPlace dunSetFatalPlace(FatalPlace place) {
    FatalPlace old = gCoreState.log.fatalPlace;
    gCoreState.log.fatalPlace = place;
    return old;
}

void dunAtExit(void (*routine)()) {
    CoreLog &log = gCoreState.log;
    for (int i = 0; i < log.exitRoutineCount; ++i)
        if (log.exitRoutines[i] == routine) return;
    if (log.exitRoutineCount < 8) log.exitRoutines[log.exitRoutineCount++] = routine;
}

void dunRunExitRoutines() {
    // Taken off the list before they run, so that a routine that itself fails
    // fatally does not run twice.
    CoreLog &log = gCoreState.log;
    while (log.exitRoutineCount > 0) {
        void (*r)() = log.exitRoutines[--log.exitRoutineCount];
        r();
    }
}

void dunTerminate(const char *text, int exitCode) {
    // The exit routines run first, so that a replaced hook (tests) still
    // sees every road out put things back.
    dunRunExitRoutines();
    if (gFatalHook) gFatalHook(text, exitCode);
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void dunDebuggerOutput(const char *text) {
    if (gDebugSink) {
        gDebugSink(text);
        return;
    }
    std::fputs(text, stderr);
}

namespace {

// One line at the end of "debug.txt"; false when the log cannot be opened or
// grow (a full disk, a folder that cannot be written).
bool AppendLogLine(const char *text) {
    const LogClock logClock = gCoreState.log.logClock;
    std::time_t now = logClock ? (std::time_t)logClock() : std::time(nullptr);
    std::tm tmv{};
    localtime_r(&now, &tmv);
    char date[16], clock[16];
    std::strftime(date, sizeof date, "%m/%d/%y", &tmv);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &tmv);
    FILE *f = std::fopen("debug.txt", "ab");
    bool written = f && std::fprintf(f, "Kelv %s %s %s %s\r\n", "2.0", date, clock, text ? text : "") > 0;
    written = written && std::fflush(f) == 0 && !std::ferror(f);
    if (f && std::fclose(f) != 0) written = false;
    return written;
}

}  // namespace

void dunLogToFile(const char *text) {
    // A log that cannot grow must not swallow the line.
    if (AppendLogLine(text)) return;
    std::fprintf(stderr, "ruvo (debug.txt cannot grow): %s\n", text ? text : "");
    std::fflush(stderr);
}

void dunDebugPrint(const char *text) {
    if (gCoreState.options.optDemo) return;
    if (gCoreState.options.optDebug) {
        dunDebuggerOutput(text);
        return;
    }
    dunLogToFile(text);
}

void dunDebugPrintf(const char *format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    dunDebugPrint(buf);
}

void dunErrorBox(const char *text, const char *title) {
    if (gCoreState.options.optDemo) return;
    if (gCoreState.options.optDebug) {
        if (!gCoreState.options.FullScreenMode && !gCoreState.options.CardMode) osMessageBox(title, text);
        else dunDebuggerOutput(text);
        return;
    }
    dunLogToFile(text);
}

void dunReportFailure(const char *text, const char *title) {
    if (!gCoreState.options.optDemo) dunLogToFile(text);
    osErrorBox(title && *title ? title : "Veltraxis", text ? text : "");
}

void dunUserNotice(const char *format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    // On stderr whether or not the log can take it.
    AppendLogLine(buf);
    std::fprintf(stderr, "ruvo: %s\n", buf);
    std::fflush(stderr);
}

void dunUserAlert(const char *format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    dunUserNotice("%s", buf);
    osShowBox("Veltraxis", buf, true);
}

void dunFatalError(const char *text) {
    // Where it struck, when a floor above can tell: asked once, so that a
    // place routine that itself fails does not come back here for ever.
    char placed[1536];
    if (FatalPlace place = gCoreState.log.fatalPlace) {
        gCoreState.log.fatalPlace = nullptr;
        char where[1024];
        if (place(where, sizeof where)) {
            std::snprintf(placed, sizeof placed, "%s \n %s", where, text ? text : "");
            text = placed;
        }
    }
    // With "debug" the original broke into the debugger and returned; no
    // caller goes on usefully, so the text goes to the debugger sink and the
    // process ends all the same. A fatal error is a failure (exit code 1)
    // that the user sees, not only "debug.txt".
    if (gCoreState.options.optDebug) dunDebuggerOutput(text);
    // Logged in every mode, the built-in demo's too.
    dunLogToFile(text);
    osErrorBox("Veltraxis - fatal error", text ? text : "");
    dunTerminate(text, 1);
}

void dunExitProgram() { dunTerminate("", 0); }

void dunVerify(const char *expression, const char *sourceFile, unsigned line) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, "\n%s(%u) : Verification Failure: ->%s\n", sourceFile ? sourceFile : "", line,
                  expression ? expression : "");
    dunDebugPrint(buf);
    dunFatalError("V");
}

void dunFileAccessLog(const char *path) {
    if (!gCoreState.options.optLogfile || !path) return;
    // The folder part runs up to and including the last backslash after the
    // first character; a bare name has none.
    const char *last = path[0] ? std::strrchr(path + 1, '\\') : nullptr;
    size_t folderLen = last ? (size_t)(last - path + 1) : 0;
    FILE *f = std::fopen("filelog.txt", "ab");
    if (!f) return;
    // Bounded by the path itself, never by a fixed line buffer.
    std::fprintf(f, "xcopy /d %s e:\\Directory\\%.*s\r\n", path, (int)folderLen, path);
    std::fclose(f);
}
