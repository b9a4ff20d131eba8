#include "bench/corpus.h"

namespace tidewick::bench {
namespace {

// splitmix64: fixed arithmetic, so every platform draws the same numbers.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // low..high inclusive.
    int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1)); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }

private:
    std::uint64_t state_;
};

// Words of mail prose; a few carry code page 1252 letters above 0x7F.
const char* const kWords[] = {
    "the", "a", "and", "to", "of", "in", "for", "is", "on", "that", "with", "we", "you", "it", "this", "be",
    "are", "as", "at", "have", "from", "or", "will", "can", "not", "our", "your", "all", "if", "please",
    "thanks", "meeting", "tomorrow", "report", "attached", "release", "schedule", "review", "question",
    "notes", "team", "project", "deadline", "budget", "customer", "update", "draft", "version", "build",
    "server", "message", "reply", "forward", "Monday", "Friday", "morning", "afternoon", "about", "again",
    "soon", "later", "today", "week", "month", "changes", "issue", "fixed", "tested", "agreed", "proposal",
    "Regards,", "Hi", "Best,", "see", "below", "above", "points", "details", "quickly", "probably",
    "caf\xE9", "na\xEFve", "r\xE9sum\xE9", "Z\xFCrich", "fa\xE7" "ade", "\xA3" "20", "5\xB0" "C", "co-operate",
    "e-mail", "(see", "list)", "OK.", "yes,", "no.", "1.", "2.", "3.", "--", "http://example.org/a",
};
constexpr int kWordCount = static_cast<int>(sizeof kWords / sizeof kWords[0]);

void AppendWords(Random& r, std::string& line, std::size_t target) {
    bool first = true;
    while (line.size() < target) {
        if (!first) line += ' ';
        line += kWords[r.Between(0, kWordCount - 1)];
        first = false;
    }
}

void AppendProse(Random& r, std::string& out, std::size_t bytes) {
    std::string line;
    while (out.size() < bytes) {
        const int kind = r.Between(1, 100);
        const int lines = kind <= 70 ? r.Between(2, 8) : r.Between(1, 5);
        for (int i = 0; i < lines; ++i) {
            line.clear();
            if (kind > 70 && kind <= 85) {
                line = r.Chance(20) ? "> > " : "> ";  // quoted reply
            } else if (kind > 85) {
                line = r.Chance(50) ? "\t" : std::string(static_cast<std::size_t>(r.Between(2, 8)), ' ');
            }
            AppendWords(r, line, static_cast<std::size_t>(r.Between(40, 80)));
            if (kind <= 70 && i + 1 < lines && r.Chance(40)) line += ' ';  // soft-wrapped
            if (r.Chance(8)) line.append(static_cast<std::size_t>(r.Between(1, 3)), r.Chance(80) ? ' ' : '\t');
            out += line;
            out += "\r\n";
        }
        out += "\r\n";
    }
}

void AppendOneLine(Random& r, std::string& out, std::size_t bytes) {
    while (out.size() < bytes) {
        if (!out.empty()) out += ' ';
        out += kWords[r.Between(0, kWordCount - 1)];
    }
}

void AppendShortLines(Random& r, std::string& out, std::size_t bytes) {
    std::string line;
    while (out.size() < bytes) {
        line.clear();
        const int length = r.Between(0, 12);
        while (static_cast<int>(line.size()) < length) {
            const int c = r.Between(0, 36);
            line += c == 36 ? ' ' : c < 10 ? static_cast<char>('0' + c) : static_cast<char>('a' + c - 10);
        }
        out += line;
        out += "\r\n";
    }
}

}  // namespace

bool ParseCorpusKind(std::string_view name, CorpusKind& kind) {
    if (name == "prose") kind = CorpusKind::Prose;
    else if (name == "line") kind = CorpusKind::OneLine;
    else if (name == "short") kind = CorpusKind::ShortLines;
    else return false;
    return true;
}

std::string MakeCorpus(CorpusKind kind, std::size_t bytes, std::uint64_t seed) {
    Random r(seed);
    std::string out;
    out.reserve(bytes + 256);
    switch (kind) {
        case CorpusKind::Prose: AppendProse(r, out, bytes); break;
        case CorpusKind::OneLine: AppendOneLine(r, out, bytes); break;
        case CorpusKind::ShortLines: AppendShortLines(r, out, bytes); break;
    }
    return out;
}

}  // namespace tidewick::bench
