/*
 * Reads what the screen shows of a driven window. GrabScreen copies a screen rectangle into a
 * bitmap, and BmpRows reads that bitmap back as padded 24-bit rows, bottom row first. WriteBmp
 * puts file and info headers in front of those rows. WaitUntilDrawn settles the UI thread and
 * grabs the window's rectangle again and again until no repaint is pending and two grabs in a row
 * are identical. CaptureWindow grabs once and writes the file.
 */
#include "automation/screen.h"

#include <fstream>
#include <utility>
#include <vector>

namespace tidewick::automation {
namespace {

// The rows of a bitmap as 24-bit BMP data, bottom row first.
std::vector<char> BmpRows(HBITMAP bitmap, int width, int height, BITMAPINFOHEADER& header) {
    header = BITMAPINFOHEADER{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Each row is padded to a multiple of 4 bytes; for example, a width of 5 gives 15 bytes,
    // padded to 16.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<char> rows(stride * static_cast<DWORD>(height));
    HDC screen = GetDC(nullptr);
    // A positive biHeight asks for bottom-up rows; at 24 bits no colour table follows the header,
    // so the header alone serves as BITMAPINFO.
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), rows.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return rows;
}

bool HasUpdateRegion(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return true;
    // Checks only the window and its direct children; GetUpdateRect with no rectangle only reports
    // whether a repaint is pending.
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetUpdateRect(child, nullptr, FALSE)) return true;
    return false;
}

}  // namespace

COLORREF ScreenPixel(HWND dialog, int x, int y) {
    POINT p{x, y};
    // Client coordinates turned into screen coordinates; a point outside the visible screen yields
    // CLR_INVALID from GetPixel.
    ClientToScreen(dialog, &p);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

HBITMAP GrabScreen(const Box& rect) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, rect.W, rect.H);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // CAPTUREBLT also includes layered windows in the copy.
    BitBlt(memory, 0, 0, rect.W, rect.H, screen, rect.X, rect.Y, SRCCOPY | CAPTUREBLT);
    // The bitmap is deselected before the DC is deleted, so it can be returned and used on its
    // own.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return bitmap;
}


void WriteBmp(HBITMAP bitmap, int width, int height, const std::string& file) {
    BITMAPINFOHEADER header;
    const std::vector<char> rows = BmpRows(bitmap, width, height, header);
    BITMAPFILEHEADER head{};
    head.bfType = 0x4D42;  // "BM"
    // The pixel rows follow the two headers directly, with no palette between.
    head.bfOffBits = sizeof head + sizeof header;
    head.bfSize = head.bfOffBits + static_cast<DWORD>(rows.size());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&head), sizeof head);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
    // The stream's state is checked once after all three writes.
    if (!out) throw AutomationError("cannot write " + file);
}

void WaitUntilDrawn(Driver& d, HWND window) {
    std::vector<char> previous;
    d.WaitUntil(
        [&] {
            d.Settle();
            if (HasUpdateRegion(window)) return false;
            const Box rect = d.WindowRect(window);
            HBITMAP grab = GrabScreen(rect);
            BITMAPINFOHEADER header;
            std::vector<char> rows = BmpRows(grab, rect.W, rect.H, header);
            DeleteObject(grab);
            // The first pass never matches, because previous starts empty; at least two grabs are
            // needed. A window of zero size is the exception, since its empty rows equal the empty
            // start.
            const bool still = rows == previous;
            previous = std::move(rows);
            if (!still) Sleep(50);  // the next look comes a little later, so a change can show
            return still;
        },
        "the window to be drawn");
}

void CaptureWindow(const Driver& d, HWND window, const std::string& bmpFile) {
    const Box rect = d.WindowRect(window);
    // Grabs the screen rather than the window, so anything covering the window is captured too.
    HBITMAP grab = GrabScreen(rect);
    WriteBmp(grab, rect.W, rect.H, bmpFile);
    DeleteObject(grab);
}

}  // namespace tidewick::automation
