// An in-memory dialog window that records the messages the logic shows.
#pragma once

#include <string>
#include <vector>

#include "ui/memory_window.h"

namespace tidewick::test {

class FakeWindow : public MemoryWindow {
public:
    std::vector<std::string> Messages;

    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
};

}  // namespace tidewick::test
