// The application shell: entry, single instance, the rendering library's
// settings file, the window and its procedures, the main loop.
#pragma once

#include <cstdint>

#include "app/app_state.h"

struct OsMessage;

// The program: returns the exit code.
int ShellMain(int argc, char **argv);

// Splits the command line at commas and blanks, dispatches the leading dash
// words and keeps the first other word as the mission script name.
void ShellReadCommandLine(const char *commandLine);

// "vantor.ini" in the Windows folder becomes "vantor.old" for the run.
void SettingsFileSetAside();
// Puts the file back (every road out of the process runs it once).
void SettingsFileRestore();

bool RegisterWindowClasses();
bool CreateMainWindow();
void MainWndProc(const OsMessage &msg);
void GameWndProc(const OsMessage &msg);
// One message turn for long operations (loading, films).
void PumpMessages();
// One idle turn of the main loop.
void ShellIdleTurn();
// Runs the main loop; returns the quit code.
int RunMainLoop();
void SetMainWindowTitle(const char *text);
