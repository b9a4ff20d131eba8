// The module's files on Windows: copies in the private directory wherever
// line ends change, since the DLL reads and writes files that Windows knows
// (under Wine a Unix FIFO is none of them); a named result goes into place
// by MoveFileEx.
#include "host/module_files.h"
#include "host/platform.h"

#include <windows.h>

#include <cstdio>

namespace tidewick::host {

// Nothing runs alongside the module on Windows: the input is a finished copy before the call, so
// Finish and the destructor have no feed to end.
struct ModuleInput::Feed {};

std::unique_ptr<ModuleInput> ModuleInput::Open(TempDir& temp, const std::string& source, LineEndChange change,
                                               bool& sourceFailed, std::string& error) {
    sourceFailed = false;
    std::unique_ptr<ModuleInput> input(new ModuleInput());
    if (change == LineEndChange::None) {
        input->path_ = source;
        return input;
    }
    // The source is converted in full into input.txt in the private directory before the module
    // starts, and the source is closed whether or not the copy was made.
    std::string reason;
    std::FILE* in = OpenForReading(source, reason);
    if (in == nullptr) {
        sourceFailed = true;
        error = source + ": " + reason;
        return nullptr;
    }
    input->path_ = temp.AddFile("input.txt", error);
    CopyFacts ignored;
    bool readFailed = false;
    const bool copied = !input->path_.empty() &&
                        CopyStream(in, input->path_, change, ignored, readFailed, reason);
    CloseReading(in, source);
    // When AddFile failed, its own error already stands and is returned unchanged.
    if (input->path_.empty()) return nullptr;
    if (!copied) {
        sourceFailed = readFailed;
        // readFailed, as CopyStream reports it, decides whom the error names: the source when
        // reading it failed, otherwise the copy that could not be written.
        error = (readFailed ? source : input->path_) + ": " + reason;
        return nullptr;
    }
    return input;
}

// Any failure to read the source was already reported by Open, so there is nothing left to report
// here.
bool ModuleInput::Finish(std::string&) { return true; }

ModuleInput::~ModuleInput() = default;

struct ModuleOutput::Drain {};

std::unique_ptr<ModuleOutput> ModuleOutput::Open(TempDir& temp, const std::string& destination,
                                                 LineEndChange change, std::string& error) {
    std::unique_ptr<ModuleOutput> output(new ModuleOutput());
    // The module writes a whole file here; the destination is not touched until Finish.
    output->path_ = temp.AddFile("output.txt", error);
    if (output->path_.empty()) return nullptr;
    output->destination_ = destination;
    output->change_ = change;
    return output;
}

bool ModuleOutput::Finish(bool translated, bool& readFailed, std::string& reason) {
    readFailed = false;
    // Without a translation the destination is never opened, so an existing file keeps its old
    // contents.
    if (!translated) return true;
    std::FILE* result = OpenForReading(path_, reason);
    if (result == nullptr) {
        readFailed = true;
        return false;
    }
    CopyFacts ignored;
    // The whole result is copied to the destination with its line ends changed; readFailed, as
    // CopyStream sets it, tells a failure reading the module's file apart from one writing the
    // destination.
    const bool written = CopyStream(result, destination_, change_, ignored, readFailed, reason);
    CloseReading(result, path_);
    return written;
}

ModuleOutput::~ModuleOutput() = default;

OutputPlace PlaceOutput(const std::string& path) {
    // Opened with no access rights only to ask what kind of file it is; backup semantics let a
    // directory open too.
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const bool absent = code == ERROR_FILE_NOT_FOUND;
        // Only a missing file gets a new one beside it; any other failure to open, such as a
        // denied access, goes in place so that the failure shows when writing.
        return {absent ? Placement::Replace : Placement::InPlace, path};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // A device (NUL, a console, under Wine /dev/null) or a pipe is no disk
    // file; a link (a reparse point) is written through in place.
    const bool plain = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
                       (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                                 FILE_ATTRIBUTE_READONLY)) == 0 &&
                       info.nNumberOfLinks == 1;
    CloseHandle(file);
    return {plain ? Placement::Replace : Placement::InPlace, path};
}

NewFileOutcome CreateNewFile(const std::string& path, std::string& error) {
    // CREATE_NEW fails on an existing name, which becomes Exists below.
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
    // MoveFileEx replaces the target in one step; on failure path_ stays tracked by temp, so the
    // new file is still removed.
    if (!MoveFileExA(path_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        error = SystemMessage(GetLastError());
        return false;
    }
    committed_ = true;
    temp_.Forget(path_);
    return true;
}

}  // namespace tidewick::host
