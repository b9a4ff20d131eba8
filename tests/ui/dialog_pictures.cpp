// Pictures of every dialog as it first opens, for scripts/screenshots.sh: BMP files in the folder named by
// TIDEWICK_PICTURES_DIR. Not a test; it fails only when a dialog cannot be
// driven.
#include <gtest/gtest.h>

#include <cstdlib>

#include "interface/resource_ids.h"
#include "tests/ui/dialog_fixture.h"

namespace tidewick::test::ui {
namespace {

// Each picture goes through Take, which captures the window only after WaitUntilDrawn returns for
// it, and File, which names the bitmap.
class Pictures : public DialogTest {
protected:
    // Without TIDEWICK_PICTURES_DIR the picture lands in the current directory. The name always
    // gets a backslash separator and a .bmp suffix, so "about" becomes .\about.bmp.
    static std::string File(const std::string& name) {
        const char* dir = std::getenv("TIDEWICK_PICTURES_DIR");
        return std::string(dir ? dir : ".") + "\\" + name + ".bmp";
    }
    static void Take(Driver& d, HWND window, const std::string& name) {
        WaitUntilDrawn(d, window);
        CaptureWindow(d, window, File(name));
    }
};

TEST_F(Pictures, Dialogs) {
    // Translator 1 opens the options dialog in its on-the-fly mode, and Close ends that
    // translation as cancelled.
    EXPECT_EQ(Translate(1, "text", [](Driver& d) {
                  HWND dialog = d.WaitForWindow("Paragraph Formatting (Settings on the Fly)");
                  Take(d, dialog, "options-on-the-fly");
                  d.Click(dialog, IDC_CLOSE);
                  d.WaitUntilGone(dialog, "the options dialog");
              }),
              ResultCancelled);
    // About is pictured from the configure dialog. It is shut by its close box before the options
    // dialog's Close, because About sits on top of it.
    EXPECT_EQ(Configure([](Driver& d) {
                  HWND dialog = d.WaitForWindow("Reformatting Options");
                  Take(d, dialog, "options-configure");
                  d.Click(dialog, IDC_ABOUT);
                  HWND about = d.WaitForWindow("About Tidewick");
                  Take(d, about, "about");
                  d.PressCloseBox(about);
                  d.WaitUntilGone(about, "About");
                  d.Click(dialog, IDC_CLOSE);
                  d.WaitUntilGone(dialog, "the options dialog");
              }),
              ResultOk);
    const struct {
        std::int32_t translator;
        const char* caption;
        const char* name;
    } prompts[] = {
        {11, "Add Indents", "prompt-add-indents"},        {12, "Remove Indents", "prompt-remove-indents"},
        {14, "Number Lines", "prompt-number-lines"},      {6, "Tabs to Spaces (All)", "prompt-tabs-to-spaces"},
        {7, "Spaces to Tabs (All)", "prompt-spaces-to-tabs"},
    };
    // Each number prompt is pictured as it first opens and then cancelled, so every run in the
    // loop expects ResultCancelled.
    for (const auto& p : prompts) {
        EXPECT_EQ(Translate(p.translator, "text", [&](Driver& d) {
                      HWND dialog = d.WaitForWindow(p.caption);
                      Take(d, dialog, p.name);
                      d.Click(dialog, IDC_CANCEL);
                      d.WaitUntilGone(dialog, p.caption);
                  }),
                  ResultCancelled);
    }
    // 301 is above the prompt's range, so OK brings up the message box that is pictured here.
    EXPECT_EQ(Translate(11, "text", [](Driver& d) {
                  HWND dialog = d.WaitForWindow("Add Indents");
                  d.SetText(dialog, IDC_NUMBER, "301");
                  d.Click(dialog, IDC_OK);
                  HWND box = d.WaitForMessageBox();
                  Take(d, box, "validation-message");
                  d.AnswerMessageBox(box);
                  d.Settle();
                  // One OK may raise the message more than once, so any box still showing is
                  // answered before the close box cancels the prompt.
                  while (HWND again = d.FindMessageBoxNow()) {
                      d.AnswerMessageBox(again);
                      d.Settle();
                  }
                  d.PressCloseBox(dialog);
                  d.WaitUntilGone(dialog, "the prompt");
              }),
              ResultCancelled);
}

}  // namespace
}  // namespace tidewick::test::ui
