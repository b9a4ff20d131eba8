// What differs between the Windows and the POSIX host: one implementation
// per build, in platform_win32.cpp and platform_posix.cpp (which also define
// ModuleFileName and ProgramDirectory of host/plugin_module.h).
#pragma once

#include <string>

namespace tidewick::host {

// The standard streams as the host uses them: bytes as they are (no text
// mode on Windows), and a reader of standard output that goes away is a
// write error reported like any other, not a silent death.
void PrepareStandardStreams();

// The errno value a failed write left; on Windows a pipe whose reader has
// gone (ERROR_NO_DATA, under Wine ERROR_PIPE_NOT_CONNECTED), which its C
// library calls an invalid argument, is EPIPE, as it is elsewhere.
int WriteErrno();

// The system's text for an error code: on Windows a GetLastError code,
// without the closing period; elsewhere an errno value.
//   "Access is denied"    "Permission denied"
std::string SystemMessage(unsigned long code);

// Where the settings live unless --config-dir says: %APPDATA%\Tidewick on
// Windows; elsewhere $XDG_CONFIG_HOME/tidewick, or ~/.config/tidewick.
std::string DefaultConfigDir();
// The help's sentence about that default, with its LF.
const char* ConfigDirHelp();

// The help's paragraphs on which rules a text gets and how its line ends
// and columns go, with the final LF: the Windows host has the mail
// program's rules alone.
const char* LineEndHelp();

// What is missing when a dialog cannot ask a person: a display for the
// Windows dialogs, a terminal for the console forms.
//   "no display to show the dialog on"    "no terminal to ask on"
const char* NoOneToAskReason();
// How to give the dialogs what they lack, when answers alone cannot: the
// Windows dialogs need a display even when answered. Null natively, where
// answers need no terminal.
//   "run under xvfb-run -a"
const char* DisplayWayOut();

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) has UTF-8 for its
// character set, as the C library reads it. Always false on Windows, whose
// host has no text rules.
bool LocaleIsUtf8();

// A library loaded by path, never looked up along a search path; null with
// error set when it cannot be loaded.
void* OpenLibrary(const std::string& path, std::string& error);
// The library's exported symbol name, or null.
void* FindSymbol(void* library, const char* name);
void CloseLibrary(void* library);
// The library file's own version: the file version of its version resource
// on Windows ("1.1.0.0"), elsewhere the version in the name of the file that
// path leads to (libtidewick.so.1.1.0 gives "1.1.0"). Empty when it has none.
std::string LibraryFileVersion(const std::string& path);

}  // namespace tidewick::host
