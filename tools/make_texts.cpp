// Builds a language's texts.bin from its readable source file.
//
//   make_texts <source.txt> <texts.bin>
//
// The source is UTF-8, one text a line: the ident, "=", and the text in its
// stored form ("*" for "|", "~" for a line break). Lines starting with "#"
// and empty lines are skipped. Idents run from 1 to 1016 (more are allowed
// up to 9999); each may appear once. Idents without a line are empty.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/lang.h"
#include "core/regtree.h"
#include "platform/codepage.h"

namespace {

int Fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    using namespace korv;
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_texts <source.txt> <texts.bin>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return Fail(argv[1], "cannot open");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::u16string> texts(static_cast<size_t>(kLastIdent));
    std::vector<bool> seen(texts.size(), false);
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string where = std::string(argv[1]) + ":" + std::to_string(lineNumber);
        const size_t eq = line.find('=');
        int32_t ident = 0;
        if (eq == std::string::npos || !ParseRegInteger(line.substr(0, eq), ident) || ident < 1 || ident > 9999)
            return Fail(where, "expected an ident from 1 to 9999, \"=\" and the text");
        const auto wide = platform::Utf8ToUtf16(line.substr(eq + 1));
        if (!wide) return Fail(where, "the text is not valid UTF-8");
        if (static_cast<size_t>(ident) > texts.size()) {
            texts.resize(static_cast<size_t>(ident));
            seen.resize(texts.size(), false);
        }
        if (seen[static_cast<size_t>(ident - 1)]) return Fail(where, "ident " + std::to_string(ident) + " appears twice");
        seen[static_cast<size_t>(ident - 1)] = true;
        texts[static_cast<size_t>(ident - 1)] = *wide;
        if (end == text.size()) break;
    }
    const std::vector<uint8_t> bytes = MakeTextsBin(texts);
    const std::string tmp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return Fail(tmp, "cannot write");
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) return Fail(argv[2], "cannot replace");
    return 0;
}
