// The new file that takes a destination's place; creating and renaming it
// are the platform files' part (CreateNewFile, Replacement::Commit).
#include <cstdio>
#include <filesystem>
#include <random>

#include "host/replacement.h"

namespace tidewick::host {

std::unique_ptr<Replacement> Replacement::Create(TempDir& temp, const std::string& target, bool& refused,
                                                 std::string& error) {
    refused = false;
    const std::filesystem::path at(target);
    // Hidden where a leading dot hides, and short enough for any file
    // system's name limit.
    const std::string base = "." + at.filename().string().substr(0, 200) + ".tidewick-";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        const std::string path = (at.parent_path() / (base + suffix)).string();
        // Known to the way out before it exists.
        if (!temp.Track(path, error)) return nullptr;
        const NewFileOutcome outcome = CreateNewFile(path, error);
        if (outcome == NewFileOutcome::Created)
            return std::unique_ptr<Replacement>(new Replacement(temp, target, path));
        temp.Forget(path);
        if (outcome == NewFileOutcome::Exists) continue;
        refused = outcome == NewFileOutcome::Refused;
        return nullptr;
    }
    error = "every name tried for a new file beside it exists";
    return nullptr;
}

Replacement::~Replacement() {
    if (committed_) return;
    std::remove(path_.c_str());
    temp_.Forget(path_);
}

}  // namespace tidewick::host
