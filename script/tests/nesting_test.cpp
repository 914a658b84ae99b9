// Deeply nested sources end the compile with the nesting error, whatever
// construct nests: the compiler never runs out of stack.
#include <gtest/gtest.h>

#include <string>

#include "script/compiler.h"

namespace {

// The full size is reserved first, so 100000 appends do not reallocate along the way. n must not
// be negative, because the cast to size_t would turn it into a huge size.
std::string repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(SailNesting, EveryRecursionCountsAgainstTheOneLimit) {
    constexpr int n = 100000;
    const std::string expression_head = "starting begin a := ";
    const std::string too_deep = "Compiling error at deep line 1: nesting too deep!";
    const struct {
        const char* what;
        std::string source;
        std::string error;
    } cases[] = {
        {"prefix minus", expression_head + repeat("-", n) + "1; end;", too_deep},
        {"prefix not", expression_head + repeat("not ", n) + "1; end;", too_deep},
        {"parentheses", expression_head + repeat("(", n) + "1" + repeat(")", n) + "; end;", too_deep},
        {"list brackets", expression_head + repeat("[", n) + "1" + repeat("]", n) + "; end;", too_deep},
        {"indexing", expression_head + "a" + repeat("[a", n) + repeat("]", n) + "; end;", too_deep},
        {"statements", "starting " + repeat("begin ", n) + repeat("end ", n) + ";", too_deep},
        {"nested functions", repeat("function f; ", n) + "begin end;", too_deep},
        {"time constants", expression_head + repeat("1$", n) + "1; end;",
         "Compiling error at deep line 1: Time constant error!"},
    };
    // Each row must fail with exactly its own message. The chained 1$1$... row is the exception
    // among the texts: it ends with the time constant error, not the nesting one.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(korv::CompileSailProgram({{"+deep", c.source}}, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        // Freed after a failed compile too, before the next row compiles.
        korv::FreeSailProgram();
    }
}

TEST(SailNesting, ModerateNestingStillCompiles) {
    // A thousand times shallower than the failing rows: 100 minus signs and 100 parentheses. A
    // single 1$1 is accepted, where the long chain of them is an error.
    const std::string source = "var a; starting begin a := " + std::string(100, '-') + "1 + " +
                               repeat("(", 100) + "1" + repeat(")", 100) + "; a := 1$1; end;";
    std::string error;
    EXPECT_TRUE(korv::CompileSailProgram({{"+ok", source}}, error)) << error;
    korv::FreeSailProgram();
}

} // namespace
