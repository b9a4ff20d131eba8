#include "host/temp_files.h"

#include <windows.h>

#include <cstdio>
#include <random>

namespace tidewick::host {
namespace {

std::string SystemMessage(DWORD code) {
    char buffer[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                             sizeof buffer, nullptr);
    while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r' || buffer[n - 1] == '.')) --n;
    return n > 0 ? std::string(buffer, n) : "error " + std::to_string(code);
}

}  // namespace

TempDir::TempDir(std::string path) : path_(std::move(path)) {}

std::unique_ptr<TempDir> TempDir::Create(std::string& error) {
    char base[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof base, base);
    if (n == 0 || n > MAX_PATH) {
        error = "cannot find the temporary directory: " + SystemMessage(GetLastError());
        return nullptr;
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "tidewick-%08x%08x", static_cast<unsigned>(random()),
                      static_cast<unsigned>(random()));
        const std::string path = std::string(base) + name;
        // Fails on anything already there, a junction included.
        if (CreateDirectoryA(path.c_str(), nullptr)) return std::unique_ptr<TempDir>(new TempDir(path));
        const DWORD code = GetLastError();
        if (code != ERROR_ALREADY_EXISTS) {
            error = "cannot create a temporary directory in " + std::string(base) + ": " + SystemMessage(code);
            return nullptr;
        }
    }
    error = "cannot create a temporary directory in " + std::string(base) + ": every name tried exists";
    return nullptr;
}

std::string TempDir::AddFile(const char* name, std::string& error) {
    const std::string path = path_ + "\\" + name;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot create " + path + ": " + SystemMessage(GetLastError());
        return "";
    }
    files_.push_back(path);
    // Closed before anyone else opens it: an open handle would make the
    // module's open, and the removal, fail with a sharing violation.
    CloseHandle(file);
    return path;
}

TempDir::~TempDir() {
    for (const std::string& f : files_) DeleteFileA(f.c_str());
    RemoveDirectoryA(path_.c_str());
}

}  // namespace tidewick::host
