// The About box's link and the application object.
#include "ui/about.h"

#include <gtest/gtest.h>

#include "ui/plugin_app.h"

namespace tidewick {
namespace {

// Records each Start call instead of launching anything, and BrowserPath returns whatever Path
// holds, so leaving Path unset simulates a machine with no registered browser.
class RecordingLauncher : public BrowserLauncher {
public:
    std::optional<std::string> Path;
    std::vector<std::pair<std::string, std::string>> Started;

    std::optional<std::string> BrowserPath() override { return Path; }
    void Start(const std::string& program, const std::string& parameter) override {
        Started.emplace_back(program, parameter);
    }
};

TEST(FollowDonationLink, StartsTheRegisteredBrowserWithTheAddress) {
    RecordingLauncher launcher;
    launcher.Path = "C:\\Browser\\browser.exe";
    EXPECT_TRUE(FollowDonationLink(launcher));
    ASSERT_EQ(launcher.Started.size(), 1u);
    EXPECT_EQ(launcher.Started[0].first, "C:\\Browser\\browser.exe");
    EXPECT_EQ(launcher.Started[0].second, kDonationAddress);
}

// Path is left unset, so BrowserPath yields nullopt and the link must report failure without
// starting anything.
TEST(FollowDonationLink, DoesNothingWithoutABrowser) {
    RecordingLauncher launcher;
    EXPECT_FALSE(FollowDonationLink(launcher));
    EXPECT_TRUE(launcher.Started.empty());
}

TEST(AboutText, NamesTheProductAndVersion) {
    const std::string text = AboutText();
    // rfind with position 0 only checks that the text begins with these lines; whatever follows
    // "by" is not checked.
    EXPECT_EQ(text.rfind("Tidewick (Brisbow)\nEMS-API Plugin\nVersion 1.1\nby\n", 0), 0u) << text;
}

// Colours are empty on construction and filled only by Startup; the last check also shows that
// TheApp() returns this instance.
TEST(PluginApp, FixesTheDialogColoursAtStartUp) {
    PluginApp app("tidewick.dll");
    EXPECT_EQ(app.Name(), "tidewick.dll");
    EXPECT_FALSE(app.Colours().has_value());
    EXPECT_TRUE(app.Startup());
    ASSERT_TRUE(app.Colours().has_value());
    EXPECT_EQ(app.Colours()->Background, 0xC0C0C0u);
    EXPECT_EQ(app.Colours()->Text, 0u);
    EXPECT_EQ(TheApp().Name(), "tidewick.dll");
}

}  // namespace
}  // namespace tidewick
