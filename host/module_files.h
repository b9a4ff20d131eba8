// The files the module reads and writes, and how the host's text gets into
// them and its result out, copying as little as the platform allows. The
// module's contract stays: it reads an input file whole and writes an
// output file. One implementation per platform: module_files_posix.cpp
// feeds and drains FIFOs in the private directory from threads of the
// host, as the module reads and writes; module_files_win32.cpp keeps
// copies in the private directory (the DLL opens files that Windows knows;
// under Wine a Unix FIFO is not one of them).
#pragma once

#include <memory>
#include <string>

#include "host/streams.h"
#include "host/temp_files.h"

namespace tidewick::host {

// What the module reads: source itself when change is None, otherwise
// source's bytes with their line ends changed on the way (natively a FIFO
// fed while the module reads, on Windows a copy made at once).
class ModuleInput {
public:
    // Null with error (naming the file and the reason) when the FIFO or the
    // copy cannot be made, or, on Windows, source cannot be read
    // (sourceFailed).
    static std::unique_ptr<ModuleInput> Open(TempDir& temp, const std::string& source, LineEndChange change,
                                             bool& sourceFailed, std::string& error);
    ~ModuleInput();
    ModuleInput(const ModuleInput&) = delete;
    ModuleInput& operator=(const ModuleInput&) = delete;

    // The file name to hand the module.
    const std::string& Path() const { return path_; }

    // After the module's call: ends the feed (a module that stopped reading
    // early, at a NUL, or never opened its input leaves nothing waiting)
    // and tells whether every byte of source went in. False with reason when
    // reading source failed part-way.
    bool Finish(std::string& reason);

    struct Feed;

private:
    ModuleInput() = default;
    std::string path_;
    std::unique_ptr<Feed> feed_;
};

// What the module writes, delivered to a destination as it comes: "-" for
// standard output, or a file written in place, opened (created or emptied)
// only when the first byte of the result comes, or at a successful end.
// Line ends change on the way as asked.
class ModuleOutput {
public:
    // Null with error when the FIFO or the file for the module cannot be made.
    static std::unique_ptr<ModuleOutput> Open(TempDir& temp, const std::string& destination, LineEndChange change,
                                              std::string& error);
    ~ModuleOutput();
    ModuleOutput(const ModuleOutput&) = delete;
    ModuleOutput& operator=(const ModuleOutput&) = delete;

    const std::string& Path() const { return path_; }

    // After the module's call: delivers the rest of the result, or, when
    // translated is false, nothing more (a destination not yet opened stays
    // untouched). False with reason when opening or writing the destination
    // failed (kBrokenPipe for a reader of standard output that went away),
    // or on Windows when the module's file cannot be read (readFailed).
    bool Finish(bool translated, bool& readFailed, std::string& reason);

    struct Drain;

private:
    ModuleOutput() = default;
    std::string path_;
    std::string destination_;
    LineEndChange change_ = LineEndChange::None;
    std::unique_ptr<Drain> drain_;
};

// How a named result reaches its destination.
enum class Placement {
    Replace,  // a new file beside the target, renamed over it on success
    InPlace,  // the destination itself, opened and written as the result comes
};

// Where the result for the named output path goes: Target is path with its
// symbolic links followed (a link is written through to the file it names,
// which need not exist yet). InPlace for what is not a regular file (a
// device, a FIFO, a directory, which then fails as one), for a file with
// more than one hard link and for one the user may not write (which fails
// as before).
struct OutputPlace {
    Placement How;
    std::string Target;
};
OutputPlace PlaceOutput(const std::string& path);

// A new, empty file beside target, in its directory, with a unique name,
// made exclusively and tracked by temp so that every way out but Commit
// removes it. Null with error when the directory takes no new file:
// refused is true when that is for want of permission (a read-only
// directory or file system), where writing in place may still work.
class Replacement {
public:
    static std::unique_ptr<Replacement> Create(TempDir& temp, const std::string& target, bool& refused,
                                               std::string& error);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    const std::string& Path() const { return path_; }

    // Gives the new file target's mode (and, where allowed, its owner)
    // when target exists, the mode a new file gets otherwise, and renames
    // it over target in one step. False with error, the new file removed.
    bool Commit(std::string& error);

private:
    Replacement(TempDir& temp, std::string target, std::string path)
        : temp_(temp), target_(std::move(target)), path_(std::move(path)) {}
    TempDir& temp_;
    std::string target_;
    std::string path_;
    bool committed_ = false;
};

// What creating a new file came to; the platform files make it.
enum class NewFileOutcome { Created, Exists, Refused, Failed };
// Creates the empty file path exclusively (never through a link there),
// for the user alone until Commit; Refused for want of permission, with
// error the system's reason unless Created.
NewFileOutcome CreateNewFile(const std::string& path, std::string& error);

}  // namespace tidewick::host
