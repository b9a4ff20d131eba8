// The About dialog's text and its donation link, apart from any window.
#pragma once

#include <optional>
#include <string>

namespace tidewick {

constexpr char kDonationAddress[] = "https://tidewick.example.org/donate";

// The text of the About box, lines separated by LF.
const char* AboutText();

// Where the platform finds a web browser and starts it.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // The browser program's path, or nothing when none is registered.
    virtual std::optional<std::string> BrowserPath() = 0;
    // Starts program with parameter; whatever the start reports is ignored.
    virtual void Start(const std::string& program, const std::string& parameter) = 0;
};

// The link button: starts the browser with the donation address and returns
// true (the About box then ends); with no browser it does nothing at all and
// returns false (the box stays open).
bool FollowDonationLink(BrowserLauncher& launcher);

}  // namespace tidewick
