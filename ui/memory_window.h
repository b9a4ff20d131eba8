// A dialog window kept in memory: controls by id with their text, check
// mark and enabled state. The console forms draw from it; tests read it.
// What a message box or a warning does is left to the deriving class.
#pragma once

#include <map>
#include <string>

#include "ui/dialog_window.h"

namespace tidewick {

class MemoryWindow : public DialogWindow {
public:
    struct Control {
        std::string Text;
        bool Checked = false;
        bool Enabled = true;
    };

    std::string Caption;
    int Focus = 0;  // the control last given the focus with its text selected
    bool Ended = false;

    Control& operator[](int id) { return controls_[id]; }

    void SetCaption(const std::string& text) override { Caption = text; }
    std::string Text(int id) const override { return Find(id).Text; }
    void SetText(int id, const std::string& text) override { controls_[id].Text = text; }
    bool IsChecked(int id) const override { return Find(id).Checked; }
    void SetChecked(int id, bool checked) override { controls_[id].Checked = checked; }
    void SetEnabled(int id, bool enabled) override { controls_[id].Enabled = enabled; }
    void FocusAndSelectAll(int id) override { Focus = id; }
    void End() override { Ended = true; }

private:
    const Control& Find(int id) const {
        static const Control kAbsent;
        const auto found = controls_.find(id);
        return found != controls_.end() ? found->second : kAbsent;
    }

    std::map<int, Control> controls_;
};

}  // namespace tidewick
