// A private directory for the host's copies and pipes, removed with its
// files on every way out: normal return, exception, and natively the
// signals that end a program from the terminal. Files outside it that the
// host made (a result beside its destination) can share that fate. One implementation per
// platform: temp_files_win32.cpp, temp_files_posix.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tidewick::host {

class TempDir {
public:
    // A new directory with a unique, unguessable name in the system's
    // temporary directory ($TMPDIR or /tmp; on Windows the user's TEMP),
    // created exclusively, for the user alone: mode 0700, or on Windows the
    // access list of the user's own TEMP. Null with error (the directory
    // tried and the system's reason) on failure.
    static std::unique_ptr<TempDir> Create(std::string& error);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Creates the empty file name in this directory, exclusively (an existing
    // file or link is never opened), and closes it. Its full path, or empty
    // with error.
    std::string AddFile(const char* name, std::string& error);

    // Registers path, in this directory or elsewhere, for removal on every
    // way out, before it is made: removing a name that is not there yet
    // does no harm. False with error when too many are registered.
    bool Track(const std::string& path, std::string& error);
    // Takes path off that list: it was renamed into place, or never made.
    void Forget(const std::string& path);

    const std::string& Path() const { return path_; }

    // Around putting a whole result in place (a rename, a copy over the
    // target): an interrupt meanwhile waits, and when done is true, ends the
    // program with success, the result being where it belongs. Hold once,
    // then Release once.
    void HoldInterrupts();
    void ReleaseInterrupts(bool done);

private:
    explicit TempDir(std::string path);
    std::string path_;
    std::vector<std::string> files_;
};

// From here to the end of the program an interrupt (Ctrl-C, Ctrl-Break,
// closing the console) ends it with kExitInterrupted, removing the TempDir
// if one exists. Called first thing: Wine's own default ends the program
// with status 0, as if it had succeeded. Natively the signals' default ends
// it before a TempDir exists (the shell reports 128 + the signal), and
// TempDir's handler after, so this does nothing there.
void EndOnInterrupt();

}  // namespace tidewick::host
