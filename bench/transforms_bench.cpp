// Throughput of every operation, in bytes of input per second: the
// transform as the driver runs it (RunOperation under the mail program's
// rules into a buffer that is thrown away as it fills), the text rules on
// the same text without CRs counting bytes and, for the operations that
// measure columns, UTF-8 cells, and the whole translation from input file to
// output file (TranslateFile) beside a plain read and write of the same file. The texts come from bench/corpus;
// TIDEWICK_BENCH_BYTES sets their size (default 8 MiB). Measure/ holds the
// UTF-8 measures alone, a line at a time: cells by code point (Utf8Cells,
// Utf8Fit) and by grapheme cluster, and the line break scanner.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bench/corpus.h"
#include "plugin/driver.h"
#include "transforms/operations.h"
#include "transforms/unicode_break.h"
#include "transforms/utf8.h"

namespace {

using namespace tidewick;
using namespace tidewick::bench;

constexpr std::int32_t kNumber = 4;  // the answer to every number prompt
const Margins kMargins{0, kDriverRightMargin, 0, false};

class DiscardingSink : public TextSink {
public:
    DiscardingSink() : TextSink(64 * 1024, true) {}

protected:
    void Drain(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
};

class AnsweringDialogs : public Dialogs {
public:
    void RunOptions(OptionsDialog& dialog) override {
        dialog.ReformatChosen = 1;
        dialog.AlignType = 1;
        dialog.RightMargin = kDriverRightMargin;
    }
    void RunNumber(NumberDialog& dialog) override {
        dialog.Confirmed = 1;
        dialog.Value = kNumber;
    }
};

// The benchmarks' names for the operations, in the order of kEveryOperation.
const char* const kOperationNames[] = {"AlignLeft",     "AlignRight",         "AlignCenter",   "FillParagraph",
                                       "TabsToSpaces",  "SpacesToTabs",       "TrimTrailingSpaces",
                                       "OemTextToAnsi", "AnsiTextToOem",      "AddIndents",    "RemoveIndents",
                                       "InsertBullets", "NumberLines"};
static_assert(std::size(kOperationNames) == std::size(kEveryOperation), "a name for every operation");

struct Corpus {
    const char* name;
    std::string text;
    std::string file;
    std::string lfText;  // text without its CRs, as a file on disk holds it
};

// The mail program's rules on the text, or the text rules on the same text
// with LF line ends, as the native host runs them on a file on disk.
void Transform(benchmark::State& state, const Corpus* corpus, Operation op, TextRules rules,
               TextEncoding encoding) {
    const std::string& text = rules == TextRules::Text ? corpus->lfText : corpus->text;
    OperationValues values;
    values.Margins = kMargins;
    values.Number = kNumber;
    values.CodePages = &Cp437Cp1252Conversion();
    values.Encoding = encoding;
    for (auto _ : state) {
        DiscardingSink sink;
        RunOperation(rules, op, text, values, sink);
        sink.Flush();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void TranslateFileRun(benchmark::State& state, const Corpus* corpus, Operation op, const std::string* output) {
    AnsweringDialogs dialogs;
    const DriverContext context{"", &dialogs, &Cp437Cp1252Conversion()};
    for (auto _ : state) {
        DataFile out{};
        ResultStatus status{};
        const auto id = static_cast<std::int32_t>(op);  // the translator that runs op alone
        if (TranslateFile(id, corpus->file.c_str(), output->c_str(), out, &status, context) != ResultOk)
            state.SkipWithError("the translation failed");
        FreeMimeInfo(out.Mime);
        ModuleFree(status.ErrorText);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus->text.size()));
}

// The floor under TranslateFileRun: the same input read whole and written unchanged.
void ReadAndWrite(benchmark::State& state, const Corpus* corpus, const std::string* output) {
    for (auto _ : state) {
        InputText input;
        ReadInputText(corpus->file.c_str(), input);
        const std::string_view text = input.View();
        std::FILE* f = std::fopen(output->c_str(), "wb");
        if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) state.SkipWithError("write");
        if (f != nullptr) std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus->text.size()));
}

// The lines of a corpus without their line ends, for the measures of UTF-8
// text, which the reflows call a line or a word at a time; kept: those that
// hold a three-byte character of Japanese (leads E3-E9) or those that do not.
std::vector<std::string_view> LinesOf(const std::string& text, bool japanese) {
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        const std::string_view line = rest.substr(0, end);
        const bool hasJapanese = std::any_of(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0xE3 && static_cast<unsigned char>(c) <= 0xE9;
        });
        if (!line.empty() && hasJapanese == japanese) lines.push_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 2);
    }
    return lines;
}

std::int64_t Bytes(const std::vector<std::string_view>& lines) {
    std::int64_t bytes = 0;
    for (std::string_view line : lines) bytes += static_cast<std::int64_t>(line.size());
    return bytes;
}

// The cells of every line, code point by code point or cluster by cluster.
template <std::int64_t (*Cells)(std::string_view)>
void MeasureLines(benchmark::State& state, const std::vector<std::string_view>* lines) {
    for (auto _ : state) {
        std::int64_t cells = 0;
        for (std::string_view line : *lines) cells += Cells(line);
        benchmark::DoNotOptimize(cells);
    }
    state.SetBytesProcessed(state.iterations() * Bytes(*lines));
}

// The start of every line that fits in 60 cells, as a reflow asks it.
template <Utf8Span (*Fit)(std::string_view, std::int64_t)>
void FitLines(benchmark::State& state, const std::vector<std::string_view>* lines) {
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (std::string_view line : *lines) bytes += Fit(line, 60).Bytes;
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * Bytes(*lines));
}

// Every line break opportunity of every line.
void ScanLines(benchmark::State& state, const std::vector<std::string_view>* lines) {
    for (auto _ : state) {
        std::size_t found = 0;
        for (std::string_view line : *lines) {
            LineBreakScanner scanner(line);
            while (scanner.Next() < line.size()) ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * Bytes(*lines));
}

}  // namespace

int main(int argc, char** argv) {
    const char* size = std::getenv("TIDEWICK_BENCH_BYTES");
    const std::size_t bytes = size != nullptr ? std::strtoull(size, nullptr, 10) : std::size_t{8} << 20;

    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tidewick-bench-" + std::to_string(static_cast<long long>(std::rand())));
    std::filesystem::create_directories(dir);
    const std::string output = (dir / "output.txt").string();
    static Corpus corpora[] = {{"prose", {}, {}, {}}, {"line", {}, {}, {}}, {"short", {}, {}, {}},
                               {"utf8", {}, {}, {}},  {"cjk", {}, {}, {}}};
    for (Corpus& c : corpora) {
        CorpusKind kind;
        ParseCorpusKind(c.name, kind);
        c.text = MakeCorpus(kind, bytes, 1);
        c.lfText = c.text;
        c.lfText.erase(std::remove(c.lfText.begin(), c.lfText.end(), '\r'), c.lfText.end());
        c.file = (dir / (std::string(c.name) + ".txt")).string();
        std::FILE* f = std::fopen(c.file.c_str(), "wb");
        if (f == nullptr || std::fwrite(c.text.data(), 1, c.text.size(), f) != c.text.size() || std::fclose(f) != 0) {
            std::perror(c.file.c_str());
            return 74;
        }
    }

    for (Corpus& c : corpora) {
        const std::string suffix = std::string("/") + c.name;
        for (std::size_t i = 0; i < std::size(kEveryOperation); ++i) {
            const Operation op = kEveryOperation[i];
            const std::string name = std::string(kOperationNames[i]) + suffix;
            benchmark::RegisterBenchmark(("Transform/" + name).c_str(), Transform, &c, op, TextRules::Mail,
                                         TextEncoding::Bytes);
            benchmark::RegisterBenchmark(("Text/" + name).c_str(), Transform, &c, op, TextRules::Text,
                                         TextEncoding::Bytes);
            // The operations that measure columns, and the one that reads UTF-8.
            if (op == Operation::AlignLeft || op == Operation::AlignRight || op == Operation::AlignCenter ||
                op == Operation::TabsToSpaces || op == Operation::SpacesToTabs || op == Operation::AnsiTextToOem)
                benchmark::RegisterBenchmark(("Text-UTF-8/" + name).c_str(), Transform, &c, op, TextRules::Text,
                                             TextEncoding::Utf8);
            benchmark::RegisterBenchmark(("Translate/" + name).c_str(), TranslateFileRun, &c, op, &output);
        }
        benchmark::RegisterBenchmark(("ReadAndWrite" + suffix).c_str(), ReadAndWrite, &c, &output);
    }

    // The UTF-8 measures on ASCII prose, on German, Polish and French, and on Japanese.
    static const std::vector<std::string_view> measured[] = {
        LinesOf(corpora[0].text, false), LinesOf(corpora[3].text, false), LinesOf(corpora[3].text, true)};
    static const char* const measuredNames[] = {"ascii", "european", "japanese"};
    for (std::size_t i = 0; i < std::size(measured); ++i) {
        const std::string suffix = std::string("/") + measuredNames[i];
        benchmark::RegisterBenchmark(("Measure/Utf8Cells" + suffix).c_str(), MeasureLines<Utf8Cells>, &measured[i]);
        benchmark::RegisterBenchmark(("Measure/ClusterTextCells" + suffix).c_str(), MeasureLines<ClusterTextCells>,
                                     &measured[i]);
        benchmark::RegisterBenchmark(("Measure/Utf8Fit" + suffix).c_str(), FitLines<Utf8Fit>, &measured[i]);
        benchmark::RegisterBenchmark(("Measure/ClusterFit" + suffix).c_str(), FitLines<ClusterFit>, &measured[i]);
        benchmark::RegisterBenchmark(("Measure/LineBreakScanner" + suffix).c_str(), ScanLines, &measured[i]);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 64;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(dir);
    return 0;
}
