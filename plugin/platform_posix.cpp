// The module's platform layer where Windows is absent.
#include <cstdint>
#include <type_traits>

#include "interface/ems_exports.h"
#include "plugin/platform.h"
#include "plugin/translate_entry.h"
#include "ui/dialogs_posix.h"
#include "ui/plugin_app.h"

// The shared library's load and unload steps, as DllMain runs them on Windows.
__attribute__((constructor)) static void StartModule() { tidewick::TheApp().Startup(); }
__attribute__((destructor)) static void StopModule() { tidewick::TheApp().Shutdown(); }

namespace tidewick {

void ShowBusyCursor() {}

void ShowArrowCursor() {}

// No icon resources here: the handle is the resource number itself, which
// is all a host of this build can show.
void* LoadModuleIcon(int resourceId) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(resourceId));
}

const CodePageConversion& PlatformCodePages() { return Cp437Cp1252Conversion(); }

Dialogs* PlatformDialogs() { return &NativeDialogs(); }

}  // namespace tidewick

// The native module's extra entry point: ems_translate_file under the Unix
// rules, for the host's Unix texts.
extern "C" __attribute__((visibility("default"))) std::int32_t tidewick_translate_unix_file(
    void*, tidewick::TranslatorInfo* info, tidewick::DataFile* input, void*, tidewick::DataFile* output,
    tidewick::ResultStatus* status, tidewick::UnixTextOptions* options) {
    return tidewick::TranslateFileEntry(info, input, output, status, tidewick::TextRules::Unix, options);
}
static_assert(std::is_same_v<decltype(&tidewick_translate_unix_file), tidewick::UnixTranslateFile>,
              "the entry point as interface/ems_exports.h declares it");
