// On Windows the host hands the DLL files, as the mail program does: the
// input where it lies or a copy with its line ends changed, a result file
// that is copied or renamed into place. The DLL has the mail program's
// rules alone; a text of LF lines gets CR LF on the way in and LF back.
#include "host/file_translation.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/exit_status.h"
#include "host/messages.h"
#include "host/platform.h"
#include "host/replacement.h"
#include "host/streams.h"
#include "host/temp_files.h"

namespace fs = std::filesystem;

namespace tidewick::host {
namespace {

// What the module reads: source itself when change is None, otherwise a
// copy in the private directory with its line ends changed.
class ModuleInput {
public:
    // Null with error (naming the file and the reason) when the copy cannot
    // be made or source cannot be read (sourceFailed).
    static std::unique_ptr<ModuleInput> Open(TempDir& temp, const std::string& source, LineEndChange change,
                                             bool& sourceFailed, std::string& error);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// What the module writes: a file in the private directory, delivered to
// destination ("-" for standard output) after a successful call, its line
// ends changed as asked.
class ModuleOutput {
public:
    static std::unique_ptr<ModuleOutput> Open(TempDir& temp, const std::string& destination, LineEndChange change,
                                              std::string& error);
    const std::string& Path() const { return path_; }
    // Delivers the result when translated; false with reason when the
    // module's file cannot be read (readFailed) or the destination written.
    bool Finish(bool translated, bool& readFailed, std::string& reason);

private:
    std::string path_;
    std::string destination_;
    LineEndChange change_ = LineEndChange::None;
};

// How a named result reaches its destination.
enum class Placement {
    Replace,  // a new file beside the target, renamed over it on success
    InPlace,  // the destination itself, written when the result is whole
};

// Where the result for the named output path goes: InPlace for what is
// not a plain disk file (a device, a pipe, a directory, which then fails as
// one), for a link, a read-only file and a file with more than one hard link.
Placement PlaceOutput(const std::string& path);

std::unique_ptr<ModuleInput> ModuleInput::Open(TempDir& temp, const std::string& source, LineEndChange change,
                                               bool& sourceFailed, std::string& error) {
    sourceFailed = false;
    auto input = std::make_unique<ModuleInput>();
    if (change == LineEndChange::None) {
        input->path_ = source;
        return input;
    }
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
    if (input->path_.empty()) return nullptr;
    if (!copied) {
        sourceFailed = readFailed;
        error = (readFailed ? source : input->path_) + ": " + reason;
        return nullptr;
    }
    return input;
}

std::unique_ptr<ModuleOutput> ModuleOutput::Open(TempDir& temp, const std::string& destination,
                                                 LineEndChange change, std::string& error) {
    auto output = std::make_unique<ModuleOutput>();
    output->path_ = temp.AddFile("output.txt", error);
    if (output->path_.empty()) return nullptr;
    output->destination_ = destination;
    output->change_ = change;
    return output;
}

bool ModuleOutput::Finish(bool translated, bool& readFailed, std::string& reason) {
    readFailed = false;
    if (!translated) return true;
    std::FILE* result = OpenForReading(path_, reason);
    if (result == nullptr) {
        readFailed = true;
        return false;
    }
    CopyFacts ignored;
    const bool written = CopyStream(result, destination_, change_, ignored, readFailed, reason);
    CloseReading(result, path_);
    return written;
}

Placement PlaceOutput(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const bool absent = code == ERROR_FILE_NOT_FOUND;
        return absent ? Placement::Replace : Placement::InPlace;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // A device (NUL, a console, under Wine /dev/null) or a pipe is no disk
    // file; a link (a reparse point) is written through in place.
    const bool plain = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
                       (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT |
                                                 FILE_ATTRIBUTE_READONLY)) == 0 &&
                       info.nNumberOfLinks == 1;
    CloseHandle(file);
    return plain ? Placement::Replace : Placement::InPlace;
}

// What the host learned of the input.
struct ReceivedInput {
    std::string Path;       // INPUT as given, "-" for standard input
    std::string Source;     // where its bytes are: the named file itself, or the spool of what came
    CopyFacts Facts;        // whether it holds a CR, where its first NUL is
};

// Where the module may read the input, and whether it holds a CR and where
// its first NUL is. A named regular file is read where it lies (and read
// through first only to learn its facts); anything else (standard input,
// a pipe, a device) can be read only once and is copied into the private
// directory, a piece at a time.
int ReceiveInput(std::unique_ptr<TempDir>& temp, ReceivedInput& input) {
    std::string reason, error;
    std::error_code ec;
    if (input.Path != "-" && fs::is_regular_file(input.Path, ec)) {
        if (!ScanFile(input.Path, input.Facts, reason)) {
            Say(input.Path + ": " + reason);
            return ResultFileError;
        }
        input.Source = input.Path;
        temp = TempDir::Create(error);
    } else {
        std::FILE* in = OpenForReading(input.Path, reason);
        if (in == nullptr) {
            Say(DisplayName(input.Path, false) + ": " + reason);
            return input.Path == "-" ? kExitHostIo : ResultFileError;
        }
        temp = TempDir::Create(error);
        input.Source = temp ? temp->AddFile("received.txt", error) : "";
        bool readFailed = false;
        const bool copied = !input.Source.empty() &&
                            CopyStream(in, input.Source, LineEndChange::None, input.Facts, readFailed, reason);
        CloseReading(in, input.Path);
        if (input.Source.empty()) {
            Say(error);
            return kExitHostIo;
        }
        if (!copied) {
            Say((readFailed ? DisplayName(input.Path, false) : input.Source) + ": " + reason);
            return readFailed && input.Path != "-" ? ResultFileError : kExitHostIo;
        }
    }
    if (!temp) {
        Say(error);
        return kExitHostIo;
    }
    return 0;
}

// Where the module's result goes: OUTPUT or standard output, through the
// host's drain where line ends change or the destination is written in
// place; a named result is written beside its destination and renamed over
// it on success.
struct ResultRoute {
    std::string OutputPath;  // OUTPUT as given, "-" for standard output
    std::unique_ptr<Replacement> NewFile;
    std::unique_ptr<ModuleOutput> Drain;
    std::string ModulePath;  // the file the module writes
};

int RouteResult(TempDir& temp, LineEndChange change, ResultRoute& route) {
    std::string error;
    if (route.OutputPath != "-" && PlaceOutput(route.OutputPath) == Placement::Replace) {
        bool refused = false;
        route.NewFile = Replacement::Create(temp, route.OutputPath, refused, error);
        if (!route.NewFile && !refused) {
            Say(route.OutputPath + ": " + error);
            return kExitHostIo;
        }
    }
    if (route.NewFile && change == LineEndChange::None) {
        route.ModulePath = route.NewFile->Path();
        return 0;
    }
    route.Drain = ModuleOutput::Open(temp, route.NewFile ? route.NewFile->Path() : route.OutputPath, change, error);
    if (!route.Drain) {
        Say(error);
        return kExitHostIo;
    }
    route.ModulePath = route.Drain->Path();
    return 0;
}

// After the module's call: the result delivered and a named result put in
// place, when the module succeeded; 0, or the exit status after the
// message. An interrupt while a whole result goes into place waits for it.
int Complete(TempDir& temp, ResultRoute& route, bool translated) {
    std::string reason;
    bool readFailed = false;
    temp.HoldInterrupts();
    bool placed = !route.Drain || route.Drain->Finish(translated, readFailed, reason);
    if (!placed) {
        if (readFailed) {
            Say(route.ModulePath + ": " + reason);
        } else if (route.OutputPath == "-") {
            temp.ReleaseInterrupts(false);
            if (reason == kBrokenPipe) return kExitBrokenPipe;
            Say("standard output: " + reason);
            return kExitHostIo;
        } else {
            Say(route.OutputPath + ": " + reason);
        }
    } else if (translated && route.NewFile && !route.NewFile->Commit(reason)) {
        Say(route.OutputPath + ": " + reason);
        placed = false;
    }
    temp.ReleaseInterrupts(placed && translated);
    return placed ? 0 : kExitHostIo;
}

}  // namespace

int TranslateFiles(PluginHost& host, const FileJob& job, FileOutcome& outcome) {
    outcome = FileOutcome{};
    std::unique_ptr<TempDir> temp;
    ReceivedInput input;
    input.Path = job.InputPath;
    if (const int status = ReceiveInput(temp, input)) return status;
    outcome.FirstNul = input.Facts.FirstNul;
    if (input.Facts.FirstNul >= 0) {
        // Not a text: the DLL would translate what comes before the NUL.
        outcome.Result = kResultNotText;
        return 0;
    }
    // A text of LF lines reaches the DLL as CR LF and comes back as LF.
    const bool lfText = !input.Facts.HasCr;
    std::string error;
    bool sourceFailed = false;
    const std::unique_ptr<ModuleInput> moduleInput = ModuleInput::Open(
        *temp, input.Source, lfText ? LineEndChange::LfToCrLf : LineEndChange::None, sourceFailed, error);
    if (!moduleInput) {
        Say(error);
        return sourceFailed && input.Source == input.Path ? ResultFileError : kExitHostIo;
    }
    ResultRoute route;
    route.OutputPath = job.OutputPath;
    const LineEndChange back = lfText && !job.KeepCrLf ? LineEndChange::CrLfToLf : LineEndChange::None;
    if (const int status = RouteResult(*temp, back, route)) return status;
    outcome.Result = host.Translate(job.TranslatorId, moduleInput->Path(), route.ModulePath, job.Script, outcome.Error);
    return Complete(*temp, route, outcome.Result == ResultOk);
}

}  // namespace tidewick::host
