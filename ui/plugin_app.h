// The module's application object: its name, which titles every message box
// the module shows, and the dialog colours it fixes when the module loads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tidewick {

// Colours as 0x00BBGGRR, the platform's layout.
struct DialogColours {
    std::uint32_t Background;  // the dialog, its labels, group boxes, check boxes, radio buttons
    std::uint32_t Text;
};

constexpr DialogColours kDialogColours{0x00C0C0C0, 0x00000000};

class PluginApp {
public:
    explicit PluginApp(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }

    // Run by the library entry point at load; the load goes on only when it
    // reports success. Fixes the dialog colours.
    bool Startup();
    // Run at unload; nothing of its own to release.
    void Shutdown() {}

    // Nothing before the start-up step: dialogs then keep the system's colours.
    const std::optional<DialogColours>& Colours() const { return colours_; }

private:
    std::string name_;
    std::optional<DialogColours> colours_;
};

// The one application object of the loaded module, named "tidewick.dll"
// (kApplicationName).
PluginApp& TheApp();

}  // namespace tidewick
