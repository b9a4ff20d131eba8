/*
 * Startup fills the colours; TheApp builds its one named object on first call.
 */
#include "ui/plugin_app.h"

#include "interface/dialog_text.h"

namespace tidewick {

bool PluginApp::Startup() {
    colours_ = kDialogColours;
    return true;
}

PluginApp& TheApp() {
    static PluginApp app(kApplicationName);
    return app;
}

}  // namespace tidewick
