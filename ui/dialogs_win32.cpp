// Dialog procedures: window messages become calls of the portable logic, and
// the logic's calls become SetDlgItemTextA, CheckDlgButton, EnableWindow.
#include "ui/dialogs_win32.h"

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interface/resource_ids.h"
#include "ui/about.h"
#include "ui/number_prompt.h"
#include "ui/options_form.h"
#include "ui/plugin_app.h"

namespace tidewick {
namespace {

HINSTANCE g_module = nullptr;
HBRUSH g_dialogBrush = nullptr;

class Win32Window : public DialogWindow {
public:
    HWND Handle = nullptr;
    // Set by End: the modal loop destroys the window only after the current
    // message, and a click or close request still queued must not act on a
    // dialog whose outcome is already decided.
    bool Ended = false;

    void SetCaption(const std::string& text) override { SetWindowTextA(Handle, text.c_str()); }

    std::string Text(int control) const override {
        const HWND item = GetDlgItem(Handle, control);
        std::vector<char> buffer(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1);
        const int length = GetWindowTextA(item, buffer.data(), static_cast<int>(buffer.size()));
        return std::string(buffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
    }

    void SetText(int control, const std::string& text) override { SetDlgItemTextA(Handle, control, text.c_str()); }

    bool IsChecked(int control) const override { return IsDlgButtonChecked(Handle, control) == BST_CHECKED; }

    void SetChecked(int control, bool checked) override {
        CheckDlgButton(Handle, control, checked ? BST_CHECKED : BST_UNCHECKED);
    }

    void SetEnabled(int control, bool enabled) override { EnableWindow(GetDlgItem(Handle, control), enabled); }

    void FocusAndSelectAll(int control) override {
        const HWND item = GetDlgItem(Handle, control);
        SendMessageA(Handle, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
        SendMessageA(item, EM_SETSEL, 0, -1);
    }

    void ShowMessage(const std::string& text) override {
        MessageBoxA(Handle, text.c_str(), TheApp().Name().c_str(), MB_OK | MB_ICONEXCLAMATION);
    }

    void ShowWarning(const std::string&) override {}

    void End() override {
        Ended = true;
        EndDialog(Handle, 0);
    }
};

class RegisteredBrowser : public BrowserLauncher {
public:
    explicit RegisteredBrowser(HWND owner) : owner_(owner) {}

    std::optional<std::string> BrowserPath() override {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\IEXPLORE.EXE",
                          0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        char path[255];  // a longer value counts as unreadable
        DWORD size = sizeof path;
        DWORD type = 0;
        const LONG read = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
        RegCloseKey(key);
        if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
        std::string program(path, size);
        program.erase(program.find_last_not_of('\0') + 1);
        if (program.empty()) return std::nullopt;
        return program;
    }

    void Start(const std::string& program, const std::string& parameter) override {
        ShellExecuteA(owner_, "open", program.c_str(), parameter.c_str(), nullptr, SW_SHOWNORMAL);
    }

private:
    HWND owner_;
};

// The shared colours for the dialog and its labels, group boxes, check boxes
// and radio buttons; edit fields (which ask as statics when disabled) keep
// the system's.
INT_PTR DialogColour(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC) return 0;
    const std::optional<DialogColours>& colours = TheApp().Colours();
    if (!colours || g_dialogBrush == nullptr) return 0;
    if (message == WM_CTLCOLORSTATIC) {
        char className[8] = {};
        GetClassNameA(reinterpret_cast<HWND>(lParam), className, sizeof className);
        if (lstrcmpiA(className, "Edit") == 0) return 0;
    }
    const HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, colours->Text);
    SetBkColor(dc, colours->Background);
    return reinterpret_cast<INT_PTR>(g_dialogBrush);
}

// Centred over owner, or on the screen when owner is missing, hidden or
// minimised; kept inside the work area either way.
void CentreOver(HWND window, HWND owner) {
    RECT box;
    GetWindowRect(window, &box);
    const HMONITOR monitor = MonitorFromWindow(owner != nullptr ? owner : window, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(monitor, &info);
    RECT area = info.rcWork;
    RECT around = area;
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
    const LONG width = box.right - box.left;
    const LONG height = box.bottom - box.top;
    LONG x = around.left + (around.right - around.left - width) / 2;
    LONG y = around.top + (around.bottom - around.top - height) / 2;
    x = std::max(area.left, std::min(x, area.right - width));
    y = std::max(area.top, std::min(y, area.bottom - height));
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A button's click, or the dialog manager's Enter and access keys; edit
// notifications share WM_COMMAND and are not clicks.
bool IsClick(WPARAM wParam) { return HIWORD(wParam) == BN_CLICKED; }

template <class Session>
Session* SessionOf(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        auto* session = reinterpret_cast<Session*>(lParam);
        session->Window.Handle = window;
        return session;
    }
    return reinterpret_cast<Session*>(GetWindowLongPtrA(window, DWLP_USER));
}

INT_PTR CALLBACK AboutProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (const INT_PTR brush = DialogColour(message, wParam, lParam)) return brush;
    switch (message) {
        case WM_INITDIALOG:
            SetDlgItemTextA(window, IDC_ABOUT_TEXT, AboutText());
            SetDlgItemTextA(window, IDC_DONATE_LINK, kDonationAddress);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_DONATE_LINK && IsClick(wParam)) {
                RegisteredBrowser browser(window);
                if (FollowDonationLink(browser)) EndDialog(window, IDOK);
            } else if (LOWORD(wParam) == IDCANCEL) {
                // Escape and the close box.
                EndDialog(window, IDCANCEL);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

// What a dialog procedure needs of a dialog: its window, its logic (Open,
// Command, CloseRequest) and where it is placed.
struct NumberSession {
    explicit NumberSession(NumberDialog& dialog) : Logic(dialog, Window) {}
    static constexpr bool CentredOverOwner = false;  // the template centres it on the screen
    HWND Owner = nullptr;
    Win32Window Window;
    NumberPrompt Logic;
};

struct OptionsSession {
    OptionsSession(OptionsDialog& dialog, HWND owner)
        : Owner(owner), Logic(dialog, Window, [this] { ShowAbout(); }) {}

    void ShowAbout() {
        DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_ABOUT), Window.Handle, AboutProc, 0);
    }

    static constexpr bool CentredOverOwner = true;
    HWND Owner;
    Win32Window Window;
    OptionsForm Logic;
};

template <class Session>
INT_PTR CALLBACK SessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Session* session = SessionOf<Session>(window, message, lParam);
    if (session == nullptr) return FALSE;
    if (session->Window.Ended && (message == WM_COMMAND || message == WM_CLOSE)) return TRUE;
    if (const INT_PTR brush = DialogColour(message, wParam, lParam)) return brush;
    switch (message) {
        case WM_INITDIALOG:
            if (Session::CentredOverOwner) CentreOver(window, session->Owner);
            session->Logic.Open();
            return FALSE;  // the logic has placed the focus
        case WM_COMMAND:
            // The dialog manager's IDCANCEL (Escape) matches no control and is dropped.
            if (IsClick(wParam)) session->Logic.Command(LOWORD(wParam));
            return TRUE;
        case WM_CLOSE:
            session->Logic.CloseRequest();
            return TRUE;
        default:
            return FALSE;
    }
}

class Win32DialogRunner : public Dialogs {
public:
    // Owned by the host's active window, which is disabled while they run.
    void RunOptions(OptionsDialog& dialog) override {
        const HWND owner = GetActiveWindow();
        OptionsSession session(dialog, owner);
        DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_OPTIONS), owner, SessionProc<OptionsSession>,
                        reinterpret_cast<LPARAM>(&session));
    }

    void RunNumber(NumberDialog& dialog) override {
        NumberSession session(dialog);
        DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_NUMBER), GetActiveWindow(), SessionProc<NumberSession>,
                        reinterpret_cast<LPARAM>(&session));
    }
};

}  // namespace

bool StartUi(HINSTANCE module) {
    g_module = module;
    if (!TheApp().Startup()) return false;
    g_dialogBrush = CreateSolidBrush(TheApp().Colours()->Background);
    return true;
}

void StopUi() {
    TheApp().Shutdown();
    if (g_dialogBrush != nullptr) DeleteObject(g_dialogBrush);
    g_dialogBrush = nullptr;
}

HINSTANCE ModuleInstance() { return g_module; }

Dialogs& Win32Dialogs() {
    static Win32DialogRunner runner;
    return runner;
}

}  // namespace tidewick
