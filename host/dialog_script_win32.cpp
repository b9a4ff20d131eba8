// On Windows the module's dialogs are real windows on the thread that calls
// the export. A second thread of ours finds the dialog by its caption and
// answers it as a person would: it types into fields, presses buttons, reads
// the validation message boxes and presses their OK. It waits on window
// state, never on fixed delays.
#include <windows.h>

#include <cstdio>
#include <string>

#include "host/dialog_script.h"
#include "resources/resource_ids.h"
#include "ui/form_commands.h"

namespace tidewick::host {
namespace {

constexpr DWORD kPollMs = 10;
// Only for a dialog that never shows up, say under another caption: the
// call must not hang forever waiting for an answer that will not come.
constexpr DWORD kFindTimeoutMs = 60000;
constexpr char kMessageBoxTitle[] = "tidewick.dll";
constexpr char kAboutCaption[] = "About Tidewick";

struct Job {
    const DialogScript* Script;
    DWORD CallerThread;
    HANDLE CallDone;  // set when the export call has returned
};

struct WindowQuery {
    DWORD Thread;
    const char* Caption;
    HWND Found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* query = reinterpret_cast<WindowQuery*>(param);
    if (GetWindowThreadProcessId(window, nullptr) != query->Thread || !IsWindowVisible(window)) return TRUE;
    char className[16] = {}, caption[256] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    if (lstrcmpA(className, "#32770") != 0 || lstrcmpA(caption, query->Caption) != 0) return TRUE;
    query->Found = window;
    return FALSE;
}

// A visible dialog of the caller's thread with this caption, or null.
HWND FindDialog(DWORD thread, const char* caption) {
    WindowQuery query{thread, caption, nullptr};
    EnumThreadWindows(thread, MatchWindow, reinterpret_cast<LPARAM>(&query));
    return query.Found;
}

// The text of a message box: its one static control with text.
std::string MessageBoxText(HWND box) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "Static") != 0) continue;
        char buffer[512] = {};
        GetWindowTextA(child, buffer, sizeof buffer);
        if (buffer[0] != '\0') text = buffer;
    }
    return text;
}

// Delivers a message to a window of the caller's thread without waiting for
// it to be handled: a handler may open a modal message box.
void Notify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SendNotifyMessageA(window, message, wParam, lParam);
}

void Click(HWND dialog, int control) {
    Notify(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
}

// Waits until what the last notification started has run: the caller's
// thread has handled a message sent after it, outside any message box. Each
// message box met on the way is reported and answered with OK.
void Settle(const Job& job, HWND dialog) {
    for (;;) {
        if (!IsWindow(dialog)) return;
        if (HWND box = FindDialog(job.CallerThread, kMessageBoxTitle)) {
            std::fprintf(stderr, "%s: %s\n", kMessageBoxTitle, MessageBoxText(box).c_str());
            std::fflush(stderr);
            Notify(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
            while (IsWindow(box)) Sleep(kPollMs);
            continue;
        }
        // Sent messages are handled in order, so this one returns once the
        // notification has been handled, or once its handler waits in a
        // modal loop of its own, which the next round finds.
        DWORD_PTR ignored;
        if (SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored) == 0) continue;
        if (FindDialog(job.CallerThread, kMessageBoxTitle) == nullptr) return;
    }
}

void Say(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

bool IsChecked(HWND dialog, int control) {
    return SendMessageA(GetDlgItem(dialog, control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Perform(const Job& job, HWND dialog, const FormAction& action) {
    const HWND control = GetDlgItem(dialog, action.Control);
    switch (action.Kind) {
        case FormActionKind::Help: return;
        case FormActionKind::Invalid: Say(action.Text + "\n"); return;
        default: break;
    }
    if (control == nullptr || !IsWindowEnabled(control)) {
        Say(DisabledControlMessage(action.Control));
        return;
    }
    switch (action.Kind) {
        case FormActionKind::TypeInto:
            SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(action.Text.c_str()));
            return;
        case FormActionKind::SetCheck:
            if (IsChecked(dialog, action.Control) == action.Checked) return;
            [[fallthrough]];
        case FormActionKind::Press:
            Click(dialog, action.Control);
            Settle(job, dialog);
            return;
        default: return;
    }
}

// A line for the About box the options form opened: "link" presses the
// link, anything else closes the box, as on the console.
void AnswerAbout(const Job& job, HWND about, const std::string& line) {
    if (line == "link") {
        Click(about, IDC_DONATE_LINK);
        Settle(job, about);
        if (!IsWindow(about)) return;
    }
    Notify(about, WM_CLOSE, 0, 0);
    while (IsWindow(about)) Sleep(kPollMs);
}

DWORD WINAPI Answer(LPVOID param) {
    const Job& job = *static_cast<Job*>(param);
    const DialogScript& script = *job.Script;
    HWND dialog = nullptr;
    for (DWORD waited = 0; dialog == nullptr; waited += kPollMs) {
        if (WaitForSingleObject(job.CallDone, kPollMs) == WAIT_OBJECT_0) return 0;  // no dialog shown
        dialog = FindDialog(job.CallerThread, script.Caption.c_str());
        if (dialog == nullptr && waited > kFindTimeoutMs) {
            Say("tidewick: no dialog \"" + script.Caption + "\" appeared to answer\n");
            return 0;
        }
    }
    for (const std::string& line : script.Lines) {
        if (!IsWindow(dialog)) break;
        if (HWND about = FindDialog(job.CallerThread, kAboutCaption)) {
            AnswerAbout(job, about, line);
            continue;
        }
        if (script.Options) {
            Perform(job, dialog, OptionsFormAction(line));
        } else {
            for (const FormAction& action : NumberPromptActions(line)) Perform(job, dialog, action);
        }
    }
    // Answers used up with the dialog still open: the window system's close request.
    while (IsWindow(dialog)) {
        if (HWND about = FindDialog(job.CallerThread, kAboutCaption)) AnswerAbout(job, about, "");
        Notify(dialog, WM_CLOSE, 0, 0);
        Settle(job, dialog);
    }
    return 0;
}

}  // namespace

void RunAnswered(PluginModule&, const DialogScript& script, const std::function<void()>& call) {
    Job job{&script, GetCurrentThreadId(), CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = job.CallDone != nullptr ? CreateThread(nullptr, 0, Answer, &job, 0, nullptr) : nullptr;
    call();
    if (thread != nullptr) {
        SetEvent(job.CallDone);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    if (job.CallDone != nullptr) CloseHandle(job.CallDone);
}

bool CanAskInteractively() {
    // Without a display no window can be made; the module's dialog would end
    // as cancelled.
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe == nullptr) return false;
    DestroyWindow(probe);
    return true;
}

}  // namespace tidewick::host
