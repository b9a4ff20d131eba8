// tidewick-translate-run [--text-rules=bytes|utf-8|--fd=bytes|utf-8|mail] ID NUMBER INPUT OUTPUT [SETTINGS]:
// one translation through the module's driver, exactly as ems_translate_file
// runs it (or, with --text-rules, as the native text entry point runs it, counting
// bytes or UTF-8 cells; with --fd, as the descriptor entry runs it, on INPUT
// and OUTPUT opened as a host opens them, under the text rules or the mail
// rules), with a number prompt that answers NUMBER and an options dialog
// that chooses left alignment. No host around it: what the comparison times
// is the module's own cost from input file to output file. INPUT and OUTPUT
// may be "-" with --fd: standard input and output.
#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include "plugin/descriptors.h"
#endif
#include "plugin/driver.h"

namespace {

using namespace tidewick;

class AnsweringDialogs : public Dialogs {
public:
    explicit AnsweringDialogs(std::int32_t number) : number_(number) {}
    void RunOptions(OptionsDialog& dialog) override {
        dialog.ReformatChosen = 1;
        dialog.AlignType = 1;
        dialog.LeftMargin = 0;
        dialog.RightMargin = kDriverRightMargin;
    }
    void RunNumber(NumberDialog& dialog) override {
        dialog.Confirmed = 1;
        dialog.Value = number_;
    }

private:
    std::int32_t number_;
};

}  // namespace

int main(int argc, char** argv) {
    DriverContext context{"", nullptr, &Cp437Cp1252Conversion()};
    const std::string rules = argc > 1 ? argv[1] : "";
    const bool fd = rules.rfind("--fd=", 0) == 0;
    if (rules == "--text-rules=bytes" || rules == "--text-rules=utf-8") {
        context.Rules = TextRules::Text;
        context.Encoding = rules == "--text-rules=utf-8" ? TextEncoding::Utf8 : TextEncoding::Bytes;
        --argc;
        ++argv;
    }
#ifndef _WIN32
    TextCall call{};
    if (fd) {
        call.Rules = rules == "--fd=mail" ? TextCallRules::Mail : TextCallRules::Text;
        call.Encoding = rules == "--fd=utf-8" ? ColumnEncoding::Utf8 : ColumnEncoding::Bytes;
        context = DescriptorContext(call, context);
        --argc;
        ++argv;
    }
#endif
    if (argc != 5 && argc != 6) {
        std::fputs("usage: tidewick-translate-run [--text-rules=bytes|utf-8|--fd=bytes|utf-8|mail] ID NUMBER INPUT OUTPUT "
                   "[SETTINGS]\n",
                   stderr);
        return 64;
    }
    AnsweringDialogs dialogs(static_cast<std::int32_t>(std::atoi(argv[2])));
    context.SettingsPath = argc == 6 ? argv[5] : "";
    context.Ui = &dialogs;
    DataFile output{};
    ResultStatus status{};
    const auto id = static_cast<std::int32_t>(std::atoi(argv[1]));
    ResultCode result = ResultFailed;
#ifndef _WIN32
    if (fd) {
        const std::string in = argv[3], out = argv[4];
        const int inFd = in == "-" ? STDIN_FILENO : open(in.c_str(), O_RDONLY);
        const int outFd = out == "-" ? STDOUT_FILENO : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (inFd < 0 || outFd < 0) return 74;
        DescriptorSource source(inFd);
        DescriptorTarget target(outFd);
        result = Translate(id, source, target, &output, &status, context);
        if (outFd != STDOUT_FILENO && close(outFd) != 0) result = ResultFailed;
    }
#endif
    if (!fd) result = TranslateFile(id, argv[3], argv[4], output, &status, context);
    FreeMimeInfo(output.Mime);
    ModuleFree(status.ErrorText);
    return result;
}
