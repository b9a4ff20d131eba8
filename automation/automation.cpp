/*
 * Lets a script drive the windows a call shows. RunDriven runs the call on its own thread, the UI
 * thread, and runs the script on a second thread through a Driver. The two threads share a
 * Session. callEnded tells the driver that the call has returned. markersSeen is written by a
 * message-only window that counts the numbered markers Settle posts. Every Driver wait polls
 * through WaitUntil with a kWaitMs limit. Once the call returns, the UI thread keeps pumping
 * messages until the driver thread exits, because the driver still sends and posts to its windows
 * until then.
 */
#include "automation/automation.h"

#include <algorithm>
#include <cstdio>

namespace tidewick::automation {
namespace {

// The private message that carries a marker number in wParam; only MarkerProc acts on it.
constexpr UINT kMarkerMessage = WM_APP + 17;
// The pause between polls, both in WaitUntil and in DriverMain's watch for windows that stay open.
constexpr DWORD kPollMs = 10;

// The UI thread's side of a session: a message-only window that counts the
// markers Settle posts, and what the driver thread needs to know.
struct Session {
    // Points at RunDriven's argument; it stays valid because RunDriven does not return before the
    // driver thread has ended.
    const std::function<void(Driver&)>* script = nullptr;
    Driver* driver = nullptr;
    DriveReport* report = nullptr;
    std::string messageBoxTitle;
    DWORD uiThread = 0;
    // Set by the UI thread only after the call has returned; the driver's waits stop early on it.
    std::atomic<bool> callEnded{false};
    // The last marker number that MarkerProc handled; Settle compares it with the number it
    // posted.
    std::atomic<long> markersSeen{0};
};

// GWLP_USERDATA holds the markersSeen pointer that CreateMarkerWindow stored, so the window needs
// no other state.
LRESULT CALLBACK MarkerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMarkerMessage) {
        auto* seen = reinterpret_cast<std::atomic<long>*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        seen->store(static_cast<long>(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The class is registered once per process through the static initializer; if that fails, this and
// every later call return null. HWND_MESSAGE makes the window message-only, and EnumWindows does
// not list such windows, so the marker never shows up among ThreadWindows.
HWND CreateMarkerWindow(std::atomic<long>* seen) {
    static const char* const className = "TidewickTestMarker";
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = MarkerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = className;
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered) return nullptr;
    HWND window = CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                                  nullptr);
    if (window != nullptr) SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(seen));
    return window;
}

std::string WindowTitle(HWND window) {
    // Read without sending WM_GETTEXT, so a busy UI thread cannot stall enumeration.
    wchar_t wide[512] = {};
    // Reads at most 511 characters plus the terminator; n is the count without it.
    const int n = InternalGetWindowText(window, wide, 512);
    char narrow[1024] = {};
    // The destination size leaves the last zero byte in place as the terminator. When n is 0 the
    // conversion writes nothing and the title reads as empty.
    WideCharToMultiByte(CP_ACP, 0, wide, n, narrow, sizeof narrow - 1, nullptr, nullptr);
    return narrow;
}

bool IsDialogTitled(HWND window, const std::string& title) {
    char cls[64] = {};
    GetClassNameA(window, cls, sizeof cls);
    // "#32770" is the class of every dialog box, so the title is what tells a message box apart
    // from the call's other dialogs.
    return std::string(cls) == "#32770" && WindowTitle(window) == title;
}

std::string StripAmpersands(std::string text) {
    // Drops mnemonic marks, so "&OK" reads "OK"; an escaped "&&" loses both characters.
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

// Sends a message to a window of the UI thread; throws when the window is
// gone or the thread does not answer in time.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    // Returns zero both when the window is invalid and when the UI thread does not answer within
    // kWaitMs (30 s).
    if (SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kWaitMs, &result) == 0)
        throw AutomationError("no answer from window " + std::to_string(reinterpret_cast<std::uintptr_t>(window)) +
                              " to message " + std::to_string(message));
    return static_cast<LRESULT>(result);
}

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Fails when, for example, the window no longer exists; posting never waits for the UI thread.
    if (!PostMessageA(window, message, wParam, lParam))
        throw AutomationError("cannot post message " + std::to_string(message));
}

// The key-down may already have closed the window (Enter, Alt+F4); then
// there is no one left to release the key to.
void PostKeyUp(HWND target, UINT message, WPARAM virtualKey, LPARAM flags) {
    // A failed post counts only while the target still exists.
    if (!PostMessageA(target, message, virtualKey, flags) && IsWindow(target))
        throw AutomationError("cannot post message " + std::to_string(message));
}

// The visible top-level windows of a thread.
BOOL CALLBACK CollectThreadWindow(HWND window, LPARAM param) {
    // param is the thread id to match and the list to fill; returning TRUE lets the enumeration go
    // on over every top-level window.
    auto* f = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(param);
    if (GetWindowThreadProcessId(window, nullptr) == f->first && IsWindowVisible(window)) f->second.push_back(window);
    return TRUE;
}

std::vector<HWND> ThreadWindows(DWORD thread) {
    std::pair<DWORD, std::vector<HWND>> found{thread, {}};
    EnumWindows(CollectThreadWindow, reinterpret_cast<LPARAM>(&found));
    return found.second;
}

// Posts rather than sends, so a UI thread stuck in a modal loop cannot block this thread. When
// callEnded is already set on entry, the loop never runs. Otherwise it gives up after 2 * kWaitMs,
// that is 60 s. Windows that ignore WM_CLOSE are asked again every 100 ms.
void CloseLeftovers(const Session& session) {
    // Each pass answers message boxes with OK and asks every other window of
    // the UI thread to close, until the call has returned.
    const DWORD start = GetTickCount();
    while (!session.callEnded.load() && GetTickCount() - start < 2 * kWaitMs) {
        const std::vector<HWND> windows = ThreadWindows(session.uiThread);
        for (HWND window : windows) {
            if (IsDialogTitled(window, session.messageBoxTitle))
                PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            else
                PostMessageA(window, WM_CLOSE, 0, 0);
        }
        Sleep(100);
    }
}

DWORD WINAPI DriverMain(void* param) {
    auto& session = *static_cast<Session*>(param);
    try {
        (*session.script)(*session.driver);
    } catch (const std::exception& e) {
        // Only std::exception is caught; the message becomes the report's error, and the wait for
        // open windows below is skipped.
        session.report->ScriptError = e.what();
    }
    if (session.report->ScriptError.empty()) {
        // The call may work on for long after its last window has gone; only
        // windows that stay open mean it waits for an answer that will not come.
        DWORD shownSince = GetTickCount();
        // shownSince is reset whenever the thread shows no window. For example, if a window stays
        // visible from t = 0 on, the loop breaks once more than 30000 ms have passed without the
        // call returning. Any gap with no window visible restarts that count.
        while (!session.callEnded.load()) {
            if (ThreadWindows(session.uiThread).empty()) shownSince = GetTickCount();
            else if (GetTickCount() - shownSince > kWaitMs) break;
            Sleep(kPollMs);
        }
        // Read again after the loop: a call that ended exactly as the loop broke is not counted as
        // outliving.
        session.report->WindowsOutlived = !session.callEnded.load();
    }
    // On a script error this is what closes the windows, so that the call can return and RunDriven
    // can finish.
    CloseLeftovers(session);
    return 0;
}

}  // namespace

// For example, Box{10, 20, 30, 40} gives "(10, 20, 30 x 40)".
std::string ToString(const Box& box) {
    return "(" + std::to_string(box.X) + ", " + std::to_string(box.Y) + ", " + std::to_string(box.W) + " x " +
           std::to_string(box.H) + ")";
}

std::int32_t RunDriven(const std::function<std::int32_t()>& call, const std::function<void(Driver&)>& script,
                       const std::string& messageBoxTitle, DriveReport& report) {
    // Reset first, so a report left over from an earlier run never leaks into this one.
    report = DriveReport{};
    // With no script, the call simply runs on this thread and no thread or window is created.
    if (!script) return call();
    Session session;
    session.script = &script;
    session.report = &report;
    session.messageBoxTitle = messageBoxTitle;
    session.uiThread = GetCurrentThreadId();
    HWND marker = CreateMarkerWindow(&session.markersSeen);
    // The Driver lives on this stack frame; the driver thread uses it only until it exits, and
    // RunDriven waits for that exit before returning.
    Driver driver(session.uiThread, marker, &session.callEnded, &session.markersSeen, messageBoxTitle);
    session.driver = &driver;
    HANDLE thread = marker != nullptr ? CreateThread(nullptr, 0, DriverMain, &session, 0, nullptr) : nullptr;
    if (thread == nullptr) {
        // Nothing can drive the windows: the call runs unanswered.
        report.ScriptError = marker == nullptr ? "cannot create the marker window" : "cannot start the driver thread";
        if (marker != nullptr) DestroyWindow(marker);
        return call();
    }
    const std::int32_t result = call();
    // Set only after the call has returned; the driver's waits and its watch for lingering windows
    // end on it.
    session.callEnded.store(true);
    // Keep answering the driver's messages until it has finished.
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    CloseHandle(thread);
    // Destroyed here because a window can only be destroyed by the thread that created it.
    DestroyWindow(marker);
    return result;
}

std::vector<HWND> Driver::TopLevelWindows() const { return ThreadWindows(uiThread_); }

// Needs an exact match with the whole caption; the first match in enumeration order is returned.
HWND Driver::FindWindowNow(const std::string& caption) const {
    for (HWND window : TopLevelWindows())
        if (WindowTitle(window) == caption) return window;
    return nullptr;
}

bool Driver::IsMessageBox(HWND window) const { return IsDialogTitled(window, messageBoxTitle_); }

HWND Driver::FindMessageBoxNow() const {
    for (HWND window : TopLevelWindows())
        if (IsMessageBox(window)) return window;
    return nullptr;
}

// The condition is checked before the clock, so one that is already true returns at once. The
// timeout counts from the first call and includes the time the condition itself takes.
void Driver::WaitUntil(const std::function<bool()>& condition, const std::string& what) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return;
        if (GetTickCount() - start > kWaitMs) throw AutomationError("timed out waiting for " + what);
        Sleep(kPollMs);
    }
}

HWND Driver::WaitForWindow(const std::string& caption) {
    HWND found = nullptr;
    // The lambda stores each lookup in found. Stopping because the call ended leaves found null,
    // and that case throws below.
    WaitUntil([&] { return (found = FindWindowNow(caption)) != nullptr || CallEnded(); },
              "the window \"" + caption + "\"");
    if (found == nullptr) throw AutomationError("the call ended without showing \"" + caption + "\"");
    WaitUntilActive(found);
    return found;
}

HWND Driver::WaitForShown(const std::string& caption) {
    HWND found = nullptr;
    // The same wait as WaitForWindow, but a null result is returned rather than thrown, and
    // activation is not awaited.
    WaitUntil([&] { return (found = FindWindowNow(caption)) != nullptr || CallEnded(); },
              "the window \"" + caption + "\"");
    return found;
}

HWND Driver::WaitForMessageBox() {
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindMessageBoxNow()) != nullptr || CallEnded(); }, "a message box");
    if (found == nullptr) throw AutomationError("the call ended without showing a message box");
    WaitUntilActive(found);
    return found;
}

void Driver::WaitUntilActive(HWND window) {
    // A window is activated, and made the foreground window, as it is shown.
    // Under Xvfb, with no window manager, an X focus event left over from a
    // window closed just before can take that back a moment later; asking
    // again restores it, and with it the focus that the dialog manager keeps
    // for the dialog and the active title bar.
    const auto isActive = [&] { return Active() == window && GetForegroundWindow() == window; };
    WaitUntil(
        [&] {
            // A window already destroyed ends the wait without an error; the caller's next step
            // meets the dead handle instead.
            if (isActive() || !IsWindow(window)) return true;
            // First gives the UI thread a chance to finish its own activation; only if that leaves
            // the window inactive is the foreground requested again.
            Settle();
            if (isActive()) return true;
            SetForegroundWindow(window);
            Settle();
            return isActive();
        },
        "the window to be active");
}

void Driver::WaitUntilGone(HWND window, const std::string& what) {
    // A hidden window counts as gone as well as a destroyed one.
    WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, what + " to close");
}

void Driver::Settle(HWND window) {
    // Markers are numbered 1, 2, 3 and so on per Driver. After the third Settle, for example, the
    // wait ends once MarkerProc has stored 3. Messages posted to the thread earlier have been
    // taken from its queue before it.
    const long marker = ++markersPosted_;
    Post(marker_, kMarkerMessage, static_cast<WPARAM>(marker), 0);
    WaitUntil([&] { return markersSeen_->load() >= marker || CallEnded() || (window != nullptr && !IsWindow(window)); },
              "the UI thread to handle its messages");
}

HWND Driver::Item(HWND dialog, int id) const {
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) throw AutomationError("the dialog has no control " + std::to_string(id));
    return item;
}

std::string Driver::Text(HWND window) const {
    // The length does not count the terminator, so the buffer gets one extra byte. For example,
    // "OK" gives a length of 2, a buffer of 3 and 2 bytes copied.
    const auto length = static_cast<int>(Send(window, WM_GETTEXTLENGTH, 0, 0));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const auto copied = static_cast<int>(Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    // Cuts the terminator and any shortfall when the text shrank between the two messages; a
    // negative count reads as empty.
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

void Driver::SetText(HWND dialog, int id, const std::string& text) {
    // Sent, not posted: the call waits for the UI thread, so the string's buffer stays alive while
    // the control copies it.
    Send(Item(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// An indeterminate state counts as unchecked.
bool Driver::IsChecked(HWND dialog, int id) const { return Send(Item(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool Driver::IsEnabled(HWND dialog, int id) const { return IsWindowEnabled(Item(dialog, id)) != FALSE; }

LONG Driver::Style(HWND window) const { return GetWindowLongA(window, GWL_STYLE); }

LONG Driver::ExStyle(HWND window) const { return GetWindowLongA(window, GWL_EXSTYLE); }

bool Driver::HasBorder(HWND window) const {
    // The dialog manager draws a template's WS_BORDER as a sunken client edge.
    return (Style(window) & WS_BORDER) != 0 || (ExStyle(window) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) != 0;
}

std::string Driver::ClassName(HWND window) const {
    char cls[64] = {};
    GetClassNameA(window, cls, sizeof cls);
    return cls;
}

void Driver::Click(HWND button) { Post(button, BM_CLICK, 0, 0); }

// Default handling of SC_CLOSE turns it into WM_CLOSE, as a click on the close box does.
void Driver::PressCloseBox(HWND window) { Post(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

void Driver::PressKey(HWND top, UINT virtualKey) {
    HWND target = Focus(top);
    if (target == nullptr) throw AutomationError("no window has the keyboard focus");
    // The scan code sits in bits 16-23 of lParam; the 1 in the low word is the repeat count.
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16;
    Post(target, WM_KEYDOWN, virtualKey, 1 | scan);
    // Bit 30 (key was down) and bit 31 (key is being released) mark the message as a real key-up.
    PostKeyUp(target, WM_KEYUP, virtualKey, 1 | scan | (1L << 30) | static_cast<LPARAM>(1UL << 31));
}

void Driver::PressAltKey(HWND top, UINT virtualKey) {
    HWND target = Focus(top);
    if (target == nullptr) throw AutomationError("no window has the keyboard focus");
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)) << 16;
    const LPARAM alt = 1L << 29;  // context code: Alt is down
    // WM_SYSKEYDOWN with the context bit is what a keystroke with Alt held produces, so Alt+F4 and
    // Alt mnemonics reach the dialog's system key handling.
    Post(target, WM_SYSKEYDOWN, virtualKey, 1 | scan | alt);
    PostKeyUp(target, WM_SYSKEYUP, virtualKey, 1 | scan | alt | (1L << 30) | static_cast<LPARAM>(1UL << 31));
}

HWND Driver::Focus(HWND top) {
    WaitUntilActive(top);
    // The focus comes back from a message box just closed a moment after the
    // activation does: until then it may still name the box's dead button.
    HWND focus = nullptr;
    WaitUntil(
        [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            focus = GetGUIThreadInfo(uiThread_, &info) ? info.hwndFocus : nullptr;
            // IsChild accepts any descendant of top, not only direct children. If top is
            // destroyed, whatever focus was read last is returned.
            return !IsWindow(top) || (focus != nullptr && (focus == top || IsChild(top, focus)));
        },
        "the keyboard focus inside the window");
    return focus;
}

HWND Driver::Active() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Null when the thread's GUI state cannot be read.
    if (!GetGUIThreadInfo(uiThread_, &info)) return nullptr;
    return info.hwndActive;
}

std::pair<DWORD, DWORD> Driver::Selection(HWND edit) const {
    DWORD start = 0, end = 0;
    // Sent, so EM_GETSEL writes into start and end before this function returns.
    Send(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

HWND Driver::Owner(HWND window) const { return GetWindow(window, GW_OWNER); }

Box Driver::ClientBox(HWND dialog, HWND control) const {
    RECT r{};
    GetWindowRect(control, &r);
    // Treats the RECT as two points and turns its screen corners into the dialog's client
    // coordinates. For example, a control at screen (110, 220)-(190, 243) in a dialog whose client
    // origin is at screen (100, 200) gives Box{10, 20, 80, 23}.
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Box Driver::DialogUnitsToPixels(HWND dialog, const Box& units) const {
    // The dialog manager converts each template number on its own with the
    // dialog's base units; MapDialogRect of 4 x 8 units yields them.
    RECT base{0, 0, 4, 8};
    if (!MapDialogRect(dialog, &base)) throw AutomationError("MapDialogRect failed");
    // MulDiv rounds to the nearest pixel. For example, if 4 x 8 units map to 6 x 13 pixels, then X
    // = 10 gives MulDiv(10, 6, 4) = 15, and Y = 5 gives 65 / 8 = 8.125, which rounds to 8.
    return {MulDiv(units.X, base.right, 4), MulDiv(units.Y, base.bottom, 8), MulDiv(units.W, base.right, 4),
            MulDiv(units.H, base.bottom, 8)};
}

Box Driver::ClientSize(HWND dialog) const {
    RECT r{};
    GetClientRect(dialog, &r);
    // Client coordinates always start at the origin, so only the size carries information.
    return {0, 0, r.right, r.bottom};
}

Box Driver::WindowRect(HWND window) const {
    RECT r{};
    GetWindowRect(window, &r);
    // In screen coordinates and including the frame and title bar.
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

namespace {
BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
    return TRUE;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    // EnumChildWindows reaches descendants at every depth, not only direct children.
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}
}  // namespace

HWND Driver::ChildByText(HWND dialog, const std::string& text) const {
    for (HWND child : Children(dialog))
        if (Text(child) == text) return child;
    return nullptr;
}

HWND Driver::IconChild(HWND dialog) const {
    for (HWND child : Children(dialog))
        if (_stricmp(ClassName(child).c_str(), "Static") == 0 && (Style(child) & SS_TYPEMASK) == SS_ICON) return child;
    return nullptr;
}

MessageBoxView Driver::ReadMessageBox(HWND box) const {
    MessageBoxView view;
    view.Title = WindowTitle(box);
    view.Owner = Owner(box);
    const std::vector<HWND> children = Children(box);
    std::vector<std::pair<int, std::string>> buttons;
    const HICON exclamation = LoadIconA(nullptr, IDI_EXCLAMATION);
    for (HWND child : children) {
        const std::string cls = ClassName(child);
        if (_stricmp(cls.c_str(), "Static") == 0) {
            if ((Style(child) & SS_TYPEMASK) == SS_ICON) {
                // Compares icon handles; an icon loaded from elsewhere, even one that looks the
                // same, does not count.
                if (reinterpret_cast<HICON>(Send(child, STM_GETICON, 0, 0)) == exclamation)
                    view.ExclamationIcon = true;
            } else if (IsWindowVisible(child)) {
                const std::string text = Text(child);
                // When several visible statics carry text, the last one in enumeration order wins.
                if (!text.empty()) view.Text = text;
            }
        } else if (_stricmp(cls.c_str(), "Button") == 0 && IsWindowVisible(child)) {
            buttons.emplace_back(ClientBox(box, child).X, StripAmpersands(Text(child)));
        }
    }
    // Sorting by the left edge in client coordinates gives the left-to-right order; equal edges
    // fall back to the text.
    std::sort(buttons.begin(), buttons.end());
    for (auto& b : buttons) view.Buttons.push_back(b.second);
    return view;
}

void Driver::AnswerMessageBox(HWND box) {
    HWND ok = GetDlgItem(box, IDOK);
    // A message box without an OK button, or with it hidden, throws rather than being answered
    // some other way.
    if (ok == nullptr || !IsWindowVisible(ok)) throw AutomationError("the message box has no OK button");
    Click(ok);
    WaitUntilGone(box, "the message box");
}

}  // namespace tidewick::automation
