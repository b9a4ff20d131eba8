// The host's exit statuses, in one table that --help prints and the manual
// page and the README repeat (host_cli_test holds them together). A failed
// translation exits with the module's result code; the host's own follow.
#pragma once

#include "interface/ems_records.h"
#include "interface/extension.h"

namespace tidewick::host {

constexpr int kExitUsage = 64;
// EX_DATAERR: the input holds a NUL byte, so it is no text; nothing written.
constexpr int kExitNotText = kResultNotText;
constexpr int kExitNoModule = 69;
constexpr int kExitHostIo = 74;
// EX_TEMPFAIL: config --save found the settings file locked by another save.
constexpr int kExitTempFail = 75;
// Interrupted (Ctrl-C, Ctrl-Break, the console closed) on Windows, as a
// shell reports SIGINT natively.
constexpr int kExitInterrupted = 130;
// Standard output closed before everything was written: 128 + SIGPIPE, as a
// shell reports a filter that the signal ended.
constexpr int kExitBrokenPipe = 141;

struct ExitStatusRow {
    int Code;
    const char* Meaning;  // as the help prints it, its lines broken
};

inline constexpr ExitStatusRow kExitStatuses[] = {
    {ResultOk, "success"},
    {ResultFailed, "the module could not translate (out of memory, or it failed); with\n"
                   "config --save, the settings file does not hold what was asked"},
    {ResultFileError, "the input cannot be read"},
    {ResultCancelled, "the translation was cancelled in a dialog"},
    {kExitUsage, "wrong usage"},
    {kExitNotText, "the input holds a NUL byte: it is not a text file; nothing was\n"
                   "written (a named output keeps its content)"},
    {kExitNoModule, "the module cannot be loaded"},
    {kExitHostIo, "the host's own input or output failed (standard streams, the\n"
                  "result file, temporary files)"},
    {kExitTempFail, "another save held the settings file's lock for 5 seconds\n"
                    "(config --save); nothing was stored, and a later try may succeed"},
    {kExitInterrupted, "interrupted: Ctrl-C, Ctrl-Break or the console closed (natively\n"
                       "SIGINT, which the shell shows as 130)"},
    {kExitBrokenPipe, "standard output was closed before the result was written, as\n"
                      "when a filter is ended by SIGPIPE; nothing is said"},
};

}  // namespace tidewick::host
