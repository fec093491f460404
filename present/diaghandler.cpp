/*
 * Fatal warning and error handlers for the renderer's diagnostic table: each shows a titled
 * message box, then ends the program with code 10.
 */
#include "present/diaghandler.h"

#include "RES/library/libload.h"
#include "core/log.h"
#include "os/os.h"
#include "render/vantor.h"

void fatalWarningBox(const char *text) {
    // When this returns true, neither a box nor the end follows.
    if (LibraryLoadTakesFailure(text)) return;
    osMessageBox("WARNING", text);
    dunTerminate(text, 10);
}

void fatalErrorBox(const char *text) {
    if (LibraryLoadTakesFailure(text)) return;
    osMessageBox("ERROR", text);
    dunTerminate(text, 10);
}

vt_diaghandler WindowsDiagHandler = {"Windows DiagHandler", fatalWarningBox, fatalErrorBox};
