// tidewick-translate-run [--unix=bytes|utf-8] ID NUMBER INPUT OUTPUT [SETTINGS]:
// one translation through the module's driver, exactly as ems_translate_file
// runs it (or, with --unix, as the native Unix entry point runs it, counting
// bytes or UTF-8 cells), with a number prompt that answers NUMBER and an
// options dialog that chooses left alignment. No host around it: what the
// comparison times is the module's own cost from input file to output file.
#include <cstdio>
#include <cstdlib>
#include <string>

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
    const std::string unix = argc > 1 ? argv[1] : "";
    if (unix == "--unix=bytes" || unix == "--unix=utf-8") {
        context.Rules = TextRules::Unix;
        context.Encoding = unix == "--unix=utf-8" ? TextEncoding::Utf8 : TextEncoding::Bytes;
        --argc;
        ++argv;
    }
    if (argc != 5 && argc != 6) {
        std::fputs("usage: tidewick-translate-run [--unix=bytes|utf-8] ID NUMBER INPUT OUTPUT [SETTINGS]\n", stderr);
        return 64;
    }
    AnsweringDialogs dialogs(static_cast<std::int32_t>(std::atoi(argv[2])));
    context.SettingsPath = argc == 6 ? argv[5] : "";
    context.Ui = &dialogs;
    DataFile output{};
    ResultStatus status{};
    const ResultCode result =
        TranslateFile(static_cast<std::int32_t>(std::atoi(argv[1])), argv[3], argv[4], output, &status, context);
    FreeMimeInfo(output.Mime);
    ModuleFree(status.ErrorText);
    return result;
}
