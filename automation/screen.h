// What the screen shows of the windows a Driver drives: pixels, pictures
// and the wait until a window is drawn. For the dialog tests and the
// screenshots only; the Windows host answers dialogs without it.
#pragma once

#include <windows.h>

#include <string>

#include "automation/automation.h"

namespace tidewick::automation {

// Writes a bitmap as a 24-bit BMP file.
void WriteBmp(HBITMAP bitmap, int width, int height, const std::string& file);
// The pixels of a screen rectangle, as a bitmap the caller deletes.
HBITMAP GrabScreen(const Box& rect);

// Waits until a window and its controls are painted and what the screen
// shows of it has stopped changing.
void WaitUntilDrawn(Driver& d, HWND window);
// The colour on screen at a point of a dialog's client area, in pixels.
COLORREF ScreenPixel(HWND dialog, int x, int y);
// Captures a window as it is on screen into a 24-bit BMP file.
void CaptureWindow(const Driver& d, HWND window, const std::string& bmpFile);

}  // namespace tidewick::automation
