/*
 * Runs the number prompt and the options form on a text console. Each turn redraws the form from a
 * ConsoleWindow, takes the next answer, and feeds it to NumberPrompt or OptionsForm as typed text
 * or a command. The answer comes either from the host's deque or from an input line that is
 * parsed. The loop stops when the logic ends the window. It also stops when the answers run out,
 * which is passed on as CloseRequest. RunAbout is reached through the options form's callback and
 * reads raw lines itself, never the given answers.
 */
#include "ui/console_ui.h"

#include <optional>
#include <string>

#include "interface/dialog_text.h"
#include "interface/resource_ids.h"
#include "ui/memory_window.h"
#include "ui/form_commands.h"
#include "ui/number_prompt.h"
#include "ui/options_form.h"
#include "ui/plugin_app.h"

namespace tidewick {

namespace {

// One line of input without its line end; nothing at the end of the input.
// A person who types 12 and then ends the input has not pressed Enter: the
// partial line is dropped and the end is the close request.
std::optional<std::string> ReadLine(std::FILE* in) {
    // A null stream, as in the given-answer mode, reads as the end of input.
    if (in == nullptr) return std::nullopt;
    std::string line;
    int c;
    while ((c = std::fgetc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (c == EOF) return std::nullopt;
    // A trailing CR is dropped so that CRLF input matches the same command words.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The form's controls in memory; its messages printed as the message box's
// title and text.
class ConsoleWindow : public MemoryWindow {
public:
    ConsoleWindow(std::FILE* out, std::FILE* messages) : out_(out), messages_(messages) {}

    void ShowMessage(const std::string& text) override {
        // A silent form (out null) still gets its validation text through to the messages stream.
        std::FILE* to = out_ != nullptr ? out_ : messages_;
        if (to == nullptr) return;
        std::fprintf(to, "%s: %s\n", kConsoleName, text.c_str());
        std::fflush(to);
    }

    // Always to the messages, never the form. Once per process: it is rare,
    // and says the same of every later save.
    void ShowWarning(const std::string& text) override {
        static bool warned = false;
        // With no messages stream, warned stays unset, so a later window that has one can still
        // print the warning.
        if (messages_ == nullptr || warned) return;
        warned = true;
        std::fprintf(messages_, "%s: warning: %s\n", kConsoleName, text.c_str());
        std::fflush(messages_);
    }

private:
    std::FILE* out_;
    std::FILE* messages_;
};

void Print(std::FILE* out, const std::string& text) {
    if (out == nullptr) return;
    std::fputs(text.c_str(), out);
    std::fflush(out);
}

std::string Box(bool checked) { return checked ? "[x]" : "[ ]"; }
std::string Radio(bool checked) { return checked ? "(*)" : "( )"; }

// Rebuilds the whole form from the controls' state each turn. A disabled hanging field is marked
// "(off)", and reformat is listed only while its button is enabled. The text ends at the "> "
// prompt with no line end.
std::string DrawOptions(ConsoleWindow& w) {
    std::string s = "\n" + w.Caption + "\n";
    s += "  Left Margin:     " + w[IDC_LEFT_MARGIN].Text + "\n";
    s += "  Hanging Indent:  " + Box(w[IDC_HANGING_ON].Checked) + " " + w[IDC_HANGING_INDENT].Text +
         (w[IDC_HANGING_INDENT].Enabled ? "" : "  (off)") + "\n";
    s += "  Right Margin:    " + w[IDC_RIGHT_MARGIN].Text + "\n";
    s += "  Alignment:       " + Radio(w[IDC_ALIGN_LEFT].Checked) + " Left  " + Radio(w[IDC_ALIGN_CENTER].Checked) +
         " Center  " + Radio(w[IDC_ALIGN_RIGHT].Checked) + " Right\n";
    s += std::string("  Commands:        ") + (w[IDC_REFORMAT].Enabled ? "reformat, " : "") +
         "save, close, about, help\n> ";
    return s;
}

// Adapts the single-action parser to Next's signature; the vector always holds exactly one action.
std::vector<FormAction> OneOptionsAction(std::string_view line) { return {OptionsFormAction(line)}; }

}  // namespace

// A given action is one answer on its own. A given TypeInto is therefore not followed by the OK
// press that a parsed number line adds.
std::optional<std::vector<FormAction>> ConsoleDialogs::Next(std::vector<FormAction> (*parse)(std::string_view)) {
    if (given_ != nullptr) {
        if (given_->empty()) return std::nullopt;
        std::vector<FormAction> one{std::move(given_->front())};
        given_->pop_front();
        return one;
    }
    const std::optional<std::string> line = ReadLine(in_);
    if (!line) return std::nullopt;
    return parse(*line);
}

void ConsoleDialogs::RunNumber(NumberDialog& dialog) {
    ConsoleWindow window(out_, messages_);
    NumberPrompt prompt(dialog, window);
    prompt.Open();
    Print(out_, "\n" + window.Caption + "  (Enter for OK, cancel for Cancel)\n");
    while (!window.Ended) {
        Print(out_, window[IDC_NUMBER_LABEL].Text + " [" + window[IDC_NUMBER].Text + "] ");
        // A parsed number line yields TypeInto then Press OK. If OK rejects the value, the window
        // stays open and the prompt is shown again with the field's current text.
        const std::optional<std::vector<FormAction>> actions = Next(NumberPromptActions);
        // The end of the answers acts as the window system's close request.
        if (!actions) {
            prompt.CloseRequest();
            break;
        }
        for (const FormAction& action : *actions) {
            // Stops mid-batch once the prompt has ended, so later actions never reach a finished
            // dialog.
            if (window.Ended) break;
            if (action.Kind == FormActionKind::TypeInto) window.SetText(action.Control, action.Text);
            if (action.Kind == FormActionKind::Press) prompt.Command(action.Control);
        }
    }
}

void ConsoleDialogs::RunOptions(OptionsDialog& dialog) {
    ConsoleWindow window(out_, messages_);
    OptionsForm form(dialog, window, [this] { RunAbout(); });
    form.Open();
    while (!window.Ended) {
        Print(out_, DrawOptions(window));
        const std::optional<std::vector<FormAction>> actions = Next(OneOptionsAction);
        if (!actions) {
            form.CloseRequest();
            break;
        }
        // OneOptionsAction always returns one action, so front() always exists.
        const FormAction& action = actions->front();
        switch (action.Kind) {
            case FormActionKind::Help:
                Print(out_, OptionsFormHelp());
                break;
            case FormActionKind::Invalid:
                // Parse errors go to the form, or to the messages stream when the form is silent.
                Print(out_ != nullptr ? out_ : messages_, action.Text + "\n");
                break;
            case FormActionKind::TypeInto:
                // A disabled control refuses typing with an explanation instead of changing its
                // text.
                if (window[action.Control].Enabled)
                    window.SetText(action.Control, action.Text);
                else
                    Print(out_ != nullptr ? out_ : messages_, DisabledControlMessage(action.Control));
                break;
            case FormActionKind::SetCheck:
                if (!window[action.Control].Enabled)
                    Print(out_ != nullptr ? out_ : messages_, DisabledControlMessage(action.Control));
                else if (window[action.Control].Checked != action.Checked)
                    form.Command(action.Control);
                break;
            case FormActionKind::Press:
                // Buttons act only while enabled, so reformat is refused whenever the form has
                // disabled it.
                if (window[action.Control].Enabled)
                    form.Command(action.Control);
                else
                    Print(out_ != nullptr ? out_ : messages_, DisabledControlMessage(action.Control));
                break;
        }
    }
}

void ConsoleDialogs::RunAbout() {
    // Prints the About text, then the donation sentence and address, before asking.
    Print(out_, std::string("\n") + kAboutCaption + "\n" + AboutText() + kDonationSentence + "\n  " +
                    kDonationAddress + "\n");
    for (;;) {
        Print(out_, "link opens it in a browser; Enter closes: ");
        const std::optional<std::string> line = ReadLine(in_);
        // Anything but exactly "link" closes, and so does the end of input. In given-answer mode
        // in_ is null, so About closes at once.
        if (!line || *line != "link") return;
        // With no browser found the question is asked again and the screen stays.
        if (FollowDonationLink(browser_)) return;
    }
}

}  // namespace tidewick
