/*
 * Supplies the About box's fixed text, with the version spliced in at compile time, and follows
 * the donation link through the BrowserLauncher it is given.
 */
#include "ui/about.h"

#include "interface/version.h"

namespace tidewick {

const char* AboutText() {
    return "Tidewick (Brisbow)\n"
           "EMS-API Plugin\n"
           "Version " TIDEWICK_VERSION_TEXT "\n"
           "by\n"
           "The Tidewick team <team@tidewick.example.org>\n"
           "\n"
           "https://tidewick.example.org\n"
           "\n";
}

bool FollowDonationLink(BrowserLauncher& launcher) {
    const std::optional<std::string> browser = launcher.BrowserPath();
    // With no browser, Start is never called.
    if (!browser) return false;
    launcher.Start(*browser, kDonationAddress);
    return true;
}

}  // namespace tidewick
