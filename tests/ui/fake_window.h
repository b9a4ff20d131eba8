// An in-memory dialog window: controls by id with their text, check mark and
// enabled state, plus what the logic asked of the window.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/dialog_window.h"

namespace tidewick::test {

struct FakeControl {
    std::string Text;
    bool Checked = false;
    bool Enabled = true;
};

class FakeWindow : public DialogWindow {
public:
    std::map<int, FakeControl> Controls;
    std::string Caption;
    std::vector<std::string> Messages;
    int Focus = 0;  // the control last given the focus with its text selected
    bool Ended = false;

    FakeControl& operator[](int control) { return Controls[control]; }

    void SetCaption(const std::string& text) override { Caption = text; }
    std::string Text(int control) const override { return Find(control).Text; }
    void SetText(int control, const std::string& text) override { Controls[control].Text = text; }
    bool IsChecked(int control) const override { return Find(control).Checked; }
    void SetChecked(int control, bool checked) override { Controls[control].Checked = checked; }
    void SetEnabled(int control, bool enabled) override { Controls[control].Enabled = enabled; }
    void FocusAndSelectAll(int control) override { Focus = control; }
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    void End() override { Ended = true; }

private:
    const FakeControl& Find(int control) const {
        static const FakeControl kAbsent;
        const auto found = Controls.find(control);
        return found != Controls.end() ? found->second : kAbsent;
    }
};

}  // namespace tidewick::test
