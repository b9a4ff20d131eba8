/*
 * Implements the host's platform layer for Windows over the Win32 API and the C runtime: binary
 * standard streams, pipe failures mapped to EPIPE, FormatMessage texts, an %APPDATA% configuration
 * directory, LoadLibrary-based module loading and reading of a file's version resource. It also
 * defines ModuleFileName and ProgramDirectory through GetModuleFileNameA. None of the functions
 * keeps state between calls.
 */
#include "host/platform.h"
#include "host/plugin_module.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tidewick::host {

void PrepareStandardStreams() {
    // Binary mode stops the C runtime from turning CR LF into LF on input and LF into CR LF on
    // output, so the module and its result see the bytes unchanged.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}


int WriteErrno() {
    const int error = errno;
    // Both codes are taken as the failed write left them; any of the three pipe codes gives EPIPE,
    // otherwise the C library's errno stands.
    const DWORD code = GetLastError();
    return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED ? EPIPE : error;
}

std::string SystemMessage(unsigned long code) {
    char buffer[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                             sizeof buffer, nullptr);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r' || buffer[n - 1] == '.')) --n;
    // FormatMessageA returns 0 for a code it has no text for; code 12345 then gives "error 12345".
    return n > 0 ? std::string(buffer, n) : "error " + std::to_string(code);
}

std::string DefaultConfigDir() {
    const char* base = std::getenv("APPDATA");
    // Without APPDATA the directory is relative to the working directory: .\Tidewick.
    return std::string(base != nullptr ? base : ".") + "\\Tidewick";
}

const char* ConfigDirHelp() { return "The configuration directory defaults to %APPDATA%\\Tidewick.\n"; }

const char* LineEndHelp() {
    return "The module applies the mail program's rules, as it does in the mail program,\n"
           "and reads and writes CR LF line ends. An input without any CR byte is taken\n"
           "for an LF text: its LF line ends reach the module as CR LF, and the result\n"
           "comes back with LF alone (unless --mail-rules). Any other input, and its\n"
           "result, pass unchanged.\n";
}

bool LocaleIsUtf8() { return false; }

const char* DisplayWayOut() { return "run under xvfb-run -a"; }

const char* NoOneToAskReason() { return "no display to show the dialog on"; }

void* OpenLibrary(const std::string& path, std::string& error) {
    HMODULE library = LoadLibraryA(path.c_str());
    // The failure text carries GetLastError's number, not the system's message for it.
    if (library == nullptr) error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<void*>(library);
}

void* FindSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::string LibraryFileVersion(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    // A size of 0 means the file has no version resource or cannot be read.
    if (size == 0) return "";
    std::vector<char> data(size);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data()) ||
        !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr ||
        length < sizeof(VS_FIXEDFILEINFO))
        return "";
    // Four 16-bit parts of two 32-bit fields, high word first: dwFileVersionMS 0x00010001 and
    // dwFileVersionLS 0x00000000 give 1.1.0.0.
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
           "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

}  // namespace tidewick::host

namespace tidewick {

const char* ModuleFileName() { return "tidewick.dll"; }

std::string ProgramDirectory() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full(path, n < MAX_PATH ? n : 0);
    // Either separator ends the directory: C:\Tools\tidewick.exe gives C:\Tools\.
    const std::size_t cut = full.find_last_of("\\/");
    return cut == std::string::npos ? ".\\" : full.substr(0, cut + 1);
}

}  // namespace tidewick
