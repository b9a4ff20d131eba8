// The new file that takes a named result's place: made beside its target,
// renamed over it when whole. The platform files create and rename it
// (replacement_posix.cpp, replacement_win32.cpp).
#pragma once

#include <memory>
#include <string>

#include "host/temp_files.h"

namespace tidewick::host {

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
    // it over target in one step. False with error, the new file kept
    // (until this object goes) so that it may be copied instead; the
    // system's code for the failure in CommitError.
    bool Commit(std::string& error);
    unsigned long CommitError() const { return commitError_; }

private:
    Replacement(TempDir& temp, std::string target, std::string path)
        : temp_(temp), target_(std::move(target)), path_(std::move(path)) {}
    TempDir& temp_;
    std::string target_;
    std::string path_;
    bool committed_ = false;
    unsigned long commitError_ = 0;
};

// What creating a new file came to; the platform files make it.
enum class NewFileOutcome { Created, Exists, Refused, Failed };
// Creates the empty file path exclusively (never through a link there),
// for the user alone until Commit; Refused for want of permission, with
// error the system's reason unless Created.
NewFileOutcome CreateNewFile(const std::string& path, std::string& error);

}  // namespace tidewick::host
