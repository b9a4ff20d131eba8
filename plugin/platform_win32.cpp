// The Windows side of the module: its entry point, cursors, icons, dialogs
// and the system's own OEM/ANSI conversion.
#include <windows.h>

#include "plugin/platform.h"
#include "ui/dialogs_win32.h"

namespace {

void OemToAnsiInPlace(std::string& text) {
    // A text holds no NUL, so the C string is the whole text.
    OemToCharA(text.c_str(), text.data());
}

void AnsiToOemInPlace(std::string& text) {
    CharToOemA(text.c_str(), text.data());
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            DisableThreadLibraryCalls(module);
            return tidewick::StartUi(module);
        case DLL_PROCESS_DETACH:
            tidewick::StopUi();
            return TRUE;
        default:
            return TRUE;
    }
}

namespace tidewick {

void ShowBusyCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

void ShowArrowCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }

void* LoadModuleIcon(int resourceId) {
    // At the size it was drawn, 16 x 16 for a translator's toolbar button:
    // LoadIcon would stretch each one to the system's large icon size. Shared,
    // as LoadIcon's are, since nobody destroys them.
    return LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(resourceId), IMAGE_ICON, 0, 0, LR_SHARED);
}

const CodePageConversion& PlatformCodePages() {
    static const CodePageConversion windows{OemToAnsiInPlace, AnsiToOemInPlace};
    return windows;
}

Dialogs* PlatformDialogs() { return &Win32Dialogs(); }

}  // namespace tidewick
