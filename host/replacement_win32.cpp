// The new file beside a named result on Windows: made exclusively, renamed
// over its target by MoveFileEx.
#include "host/replacement.h"

#include <windows.h>

#include "host/platform.h"

namespace tidewick::host {

NewFileOutcome CreateNewFile(const std::string& path, std::string& error) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        // Closed at once: the module opens it by name.
        CloseHandle(file);
        return NewFileOutcome::Created;
    }
    const DWORD code = GetLastError();
    error = SystemMessage(code);
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return NewFileOutcome::Exists;
    return code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT ? NewFileOutcome::Refused
                                                                       : NewFileOutcome::Failed;
}

bool Replacement::Commit(std::string& error) {
    if (!MoveFileExA(path_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        commitError_ = GetLastError();
        error = SystemMessage(commitError_);
        return false;
    }
    committed_ = true;
    temp_.Forget(path_);
    return true;
}

}  // namespace tidewick::host
