// Drives the windows of a call from a second thread while the calling
// thread sits in the call that shows them: finds a dialog of that thread by
// its caption, types, clicks, presses keys, reads and answers message boxes.
// Win32 only; it knows no dialog but by what it is given. Every wait polls
// window state with a timeout; a wait that runs out throws AutomationError
// on the driver thread, which RunDriven reports.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tidewick::automation {

// Generous: Wine under Xvfb on a loaded machine can be slow to map a window.
constexpr DWORD kWaitMs = 30000;

struct AutomationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A rectangle in dialog units or pixels, as x, y, width, height.
struct Box {
    int X, Y, W, H;
    bool operator==(const Box& o) const { return X == o.X && Y == o.Y && W == o.W && H == o.H; }
};
std::string ToString(const Box& box);

// What a standard message box shows.
struct MessageBoxView {
    std::string Title;
    std::string Text;
    std::vector<std::string> Buttons;  // visible push buttons, left to right
    bool ExclamationIcon = false;
    HWND Owner = nullptr;
};

class Driver;

// How a driven call went, apart from its result.
struct DriveReport {
    std::string ScriptError;     // what stopped the script; empty when it ran to its end
    bool WindowsOutlived = false;  // the call still showed windows a while after the script had ended
};

// Runs call on the calling thread (the "UI thread") and script on a second
// thread, and returns call's result once both have finished. When the script
// stops on an error, or the call still shows windows a while after the
// script has ended, those windows are closed (message boxes titled
// messageBoxTitle with OK, the others with the close request) so that the
// call returns; report says which happened. A call that shows no window is
// waited for as long as it runs.
std::int32_t RunDriven(const std::function<std::int32_t()>& call, const std::function<void(Driver&)>& script,
                       const std::string& messageBoxTitle, DriveReport& report);

class Driver {
public:
    // A visible top-level window of the UI thread with exactly this caption,
    // once it is the active window.
    HWND WaitForWindow(const std::string& caption);
    // The same once it is shown, active or not; null when the call ends
    // without showing it.
    HWND WaitForShown(const std::string& caption);
    // The same, or null when there is none right now.
    HWND FindWindowNow(const std::string& caption) const;
    // A standard message box (dialog class, the title RunDriven was given) of the UI thread.
    HWND WaitForMessageBox();
    HWND FindMessageBoxNow() const;
    // Waits until window is the active window; see the definition.
    void WaitUntilActive(HWND window);
    void WaitUntilGone(HWND window, const std::string& what);
    void WaitUntil(const std::function<bool()>& condition, const std::string& what);

    // Returns once the UI thread has handled every message posted to it so
    // far, or has returned from the call, or window (when given) is gone:
    // after it, a message box that an action raised is on screen and a
    // dialog that an action ended is gone.
    void Settle(HWND window = nullptr);

    // Controls of a dialog.
    HWND Item(HWND dialog, int id) const;  // throws when the dialog has no such control
    std::string Text(HWND window) const;
    std::string Text(HWND dialog, int id) const { return Text(Item(dialog, id)); }
    void SetText(HWND dialog, int id, const std::string& text);
    bool IsChecked(HWND dialog, int id) const;
    bool IsEnabled(HWND dialog, int id) const;
    LONG Style(HWND window) const;
    LONG ExStyle(HWND window) const;
    bool HasBorder(HWND window) const;
    LONG Style(HWND dialog, int id) const { return Style(Item(dialog, id)); }
    std::string ClassName(HWND window) const;

    // Presses a button as a mouse click would (BM_CLICK, posted: a message
    // box the button raises must not block the driver).
    void Click(HWND button);
    void Click(HWND dialog, int id) { Click(Item(dialog, id)); }

    // What a click on the title bar's close box sends.
    void PressCloseBox(HWND window);

    // Keys, posted to the control of the active window top that has the
    // keyboard focus.
    void PressKey(HWND top, UINT virtualKey);  // key down and up, e.g. VK_ESCAPE, VK_RETURN
    void PressAltKey(HWND top, UINT virtualKey);  // with Alt held: VK_F4, 'C', 'O'

    // The UI thread's focus window, or null, once top is the active window.
    HWND Focus(HWND top);
    HWND Active() const;
    // The start and end of an edit control's selection.
    std::pair<DWORD, DWORD> Selection(HWND edit) const;
    HWND Owner(HWND window) const;

    // Geometry: a control's rectangle in its dialog's client area, in pixels,
    // and a rectangle given in dialog units converted to pixels.
    Box ClientBox(HWND dialog, HWND control) const;
    Box DialogUnitsToPixels(HWND dialog, const Box& units) const;
    Box ClientSize(HWND dialog) const;
    Box WindowRect(HWND window) const;

    MessageBoxView ReadMessageBox(HWND box) const;
    // Presses the message box's OK button and waits until the box is gone.
    void AnswerMessageBox(HWND box);

    // A child window by its text, the first icon control, or null.
    HWND ChildByText(HWND dialog, const std::string& text) const;
    HWND IconChild(HWND dialog) const;
    int TopLevelWindowCount() const { return static_cast<int>(TopLevelWindows().size()); }

    bool CallEnded() const { return callEnded_->load(); }

private:
    friend std::int32_t RunDriven(const std::function<std::int32_t()>&, const std::function<void(Driver&)>&,
                                  const std::string&, DriveReport&);
    Driver(DWORD uiThread, HWND marker, const std::atomic<bool>* callEnded, const std::atomic<long>* markersSeen,
           std::string messageBoxTitle)
        : uiThread_(uiThread), marker_(marker), callEnded_(callEnded), markersSeen_(markersSeen),
          messageBoxTitle_(std::move(messageBoxTitle)) {}
    bool IsMessageBox(HWND window) const;
    std::vector<HWND> TopLevelWindows() const;  // visible, of the UI thread

    DWORD uiThread_;
    HWND marker_;
    const std::atomic<bool>* callEnded_;
    const std::atomic<long>* markersSeen_;
    std::string messageBoxTitle_;
    long markersPosted_ = 0;
};

}  // namespace tidewick::automation
