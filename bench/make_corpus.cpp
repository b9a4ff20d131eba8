// tidewick-corpus KIND MEBIBYTES SEED OUTPUT: writes a deterministic test
// text (KIND prose, line, short, utf8 or cjk) of about MEBIBYTES MiB.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/corpus.h"

int main(int argc, char** argv) {
    using namespace tidewick::bench;
    CorpusKind kind;
    if (argc != 5 || !ParseCorpusKind(argv[1], kind)) {
        std::fputs("usage: tidewick-corpus prose|line|short|utf8|cjk MEBIBYTES SEED OUTPUT\n", stderr);
        return 64;
    }
    const std::size_t bytes = std::strtoull(argv[2], nullptr, 10) << 20;
    const std::string text = MakeCorpus(kind, bytes, std::strtoull(argv[3], nullptr, 10));
    std::FILE* out = std::fopen(argv[4], "wb");
    if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0) {
        std::perror(argv[4]);
        return 74;
    }
    return 0;
}
