// An in-memory dialog window that records the messages and warnings the
// logic shows.
#pragma once

#include <string>
#include <vector>

#include "ui/memory_window.h"

namespace tidewick::test {

class FakeWindow : public MemoryWindow {
public:
    std::vector<std::string> Messages;
    std::vector<std::string> Warnings;

    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    void ShowWarning(const std::string& text) override { Warnings.push_back(text); }
};

}  // namespace tidewick::test
