#include "ui/plugin_app.h"

namespace tidewick {

bool PluginApp::Startup() {
    colours_ = kDialogColours;
    return true;
}

PluginApp& TheApp() {
    static PluginApp app("tidewick.dll");
    return app;
}

}  // namespace tidewick
