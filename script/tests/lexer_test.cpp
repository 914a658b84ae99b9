// The lexer: tokens, numbers, time constants, comments, word classes.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "script/builtin_table.h"
#include "script/compiler.h"
#include "script/constant_table.h"
#include "script/event_table.h"
#include "script/game_variable_table.h"
#include "script/lexer.h"
#include "script/name_index.h"
#include "script/world_names.h"

using namespace korv;

namespace {

struct Tok {
    int32_t kind;
    std::string text;
    int32_t value;
};

std::vector<Tok> tokens(const std::string& source) {
    compile_source_list = {"+t"};
    lex.file_index = 0;
    std::vector<Tok> out;
    open_source_text(source);
    for (int guard = 0; guard < 1000; ++guard) {
        out.push_back({lex.token_kind, lex.token_text, lex.token_int});
        if (lex.token_kind == tk_end_of_file) break;
        next_token();
    }
    close_source();
    return out;
}

std::string error_of(const std::string& source) {
    try {
        tokens(source);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

class TestWorld : public TScriptWorldNames {
public:
    int32_t ObjectCount() override { return 4; }
    std::string ObjectIdent(int32_t n) override {
        const char* idents[] = {"", "Boss", "", "boss", "Tank7"};
        return idents[n];
    }
    int32_t AreaCount() override { return 2; }
    std::string AreaName(int32_t n) override { return n == 1 ? "Base\xe9" : "River"; }
};

} // namespace

TEST(SailLexer, NumbersAndDots) {
    auto t = tokens("1..5 1.5 1.x 007");
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0].kind, tk_integer_constant);
    EXPECT_EQ(t[1].kind, tk_dotdot);
    EXPECT_EQ(t[2].value, 5);
    EXPECT_EQ(t[3].kind, tk_real_constant);
    EXPECT_EQ(t[4].kind, tk_integer_constant);
    EXPECT_EQ(t[4].text, "1");
    EXPECT_EQ(t[5].kind, tk_identifier);
    EXPECT_EQ(t[6].value, 7);
    EXPECT_EQ(error_of("1.5.2"), "Compiling error at t line 1: Character ignored '.'!");
    EXPECT_EQ(error_of("2147483648"), "'2147483648' is not a valid integer value");
    EXPECT_EQ(tokens("2147483647")[0].value, 2147483647);
}

TEST(SailLexer, TimeConstants) {
    struct Case {
        const char* text;
        int32_t ticks;
    } cases[] = {{"2$30", 5250}, {"0$1", 35}, {"1$ 30", 3150}, {"0$0.5", 18}, {"0$1.5", 52},
                 {"0${x}2", 70}, {"1$unit_vehicle", 2170}};
    for (const Case& c : cases) {
        auto t = tokens(c.text);
        EXPECT_EQ(t[0].kind, tk_integer_constant) << c.text;
        EXPECT_EQ(t[0].value, c.ticks) << c.text;
    }
    EXPECT_EQ(tokens("2$30")[0].text, "2$30");
    EXPECT_EQ(error_of("1$2$3"), "Compiling error at t line 1: Time constant error!");
    EXPECT_EQ(error_of("1$x"), "Compiling error at t line 1: Time constant error!");
    std::string chain;
    for (int i = 0; i < 5000; ++i) chain += "1$";
    EXPECT_EQ(error_of(chain + "1"), "Compiling error at t line 1: Time constant error!");
}

TEST(SailLexer, CommentsStringsAndEnd) {
    auto t = tokens("// line\n{ brace\n} 'a\nb' {open");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].kind, tk_string_constant);
    EXPECT_EQ(t[0].text, "a\nb");
    EXPECT_EQ(t[1].kind, tk_end_of_file);
    EXPECT_EQ(t[1].text, "end_of_file");
    EXPECT_EQ(error_of("x 'abc"), "Compiling error at t line 1: unterminated string!");
    EXPECT_EQ(tokens(std::string("x\0y", 3)).size(), 2u); // a NUL byte ends the source
    for (const char* bad : {"#", "!", "\"", "\x01", "\xe9"})
        EXPECT_EQ(error_of(bad), std::string("Compiling error at t line 1: Character ignored '") + bad + "'!");
}

TEST(SailLexer, OperatorsKeywordsAndWordClasses) {
    auto t = tokens("x+1 <= <> >= := == /= .. BEGIN _and _andy Rand tick UnitDestroyed B_Depot");
    const int32_t kinds[] = {tk_identifier, tk_plus, tk_integer_constant, tk_le, tk_ne, tk_ge,
                             tk_assign, tk_eqeq, tk_slasheq, tk_dotdot, tk_begin, tk_uand,
                             tk_identifier, tk_kv_function, tk_kv_variable, tk_kv_event,
                             tk_integer_constant, tk_end_of_file};
    ASSERT_EQ(t.size(), std::size(kinds));
    for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].kind, kinds[i]) << i << " " << t[i].text;
    EXPECT_EQ(t[10].text, "begin"); // keywords take the table's spelling
    EXPECT_EQ(t[13].value, 12);
    EXPECT_EQ(t[14].value, 1);
    EXPECT_EQ(t[15].value, 2);
    EXPECT_EQ(t[16].value, 0);
    EXPECT_EQ(find_keyword("DownTo"), tk_downto);
    EXPECT_TRUE(is_token_prefix("con"));
    EXPECT_FALSE(is_token_prefix("xq"));
    // Any case, the whole keyword, operators and their beginnings; nothing
    // longer than a keyword, nothing with a byte no keyword has there.
    for (const char* yes : {"", "DownT", "downto", "_X", "<", "<>", ":=", "..", "/=", "^"})
        EXPECT_TRUE(is_token_prefix(yes)) << yes;
    for (const char* no : {"downtox", "<<", "=<", "...", ":==", "end;", "xq1", "_y"})
        EXPECT_FALSE(is_token_prefix(no)) << no;
    EXPECT_FALSE(is_token_prefix(std::string("<\0", 2)));
    EXPECT_TRUE(is_identifier("_a1"));
    EXPECT_FALSE(is_identifier("1a"));
    EXPECT_EQ(std::string(token_name(tk_kv_event)), "kv_event");
    EXPECT_EQ(std::string(token_name(tk_mark)), "mark");
}

TEST(SailLexer, EveryTableNameReadsAsTheTablesInTheirOrderGiveIt) {
    // The lexer looks each word up once in a vocabulary of its own; asked
    // one by one, the tables rank constants, game variables, built-ins,
    // events, then keywords.
    std::vector<std::string> names;
    for (const tnamedconstant& c : named_constants) names.push_back(c.name);
    for (int32_t i = 1; i <= kGameVariableCount; ++i) names.push_back(game_variable_table[i].name);
    for (int32_t i = 1; i <= kBuiltinCount; ++i) names.push_back(builtin_table[i].name);
    for (int32_t i = 1; i <= kEventCount; ++i) names.push_back(event_table[i].name);
    for (int32_t k = 1; k <= kKeywordCount; ++k) names.push_back(token_name(k));
    int checked = 0;
    for (const std::string& name : names) {
        if (name.empty()) continue;
        std::string lower = name;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        for (const std::string& spelling : {name, lower, ScriptUpperCase(name)}) {
            int32_t kind = 0, n = 0;
            if (find_constant(spelling, n)) {
                kind = tk_integer_constant;
            } else if (find_game_variable(spelling, n)) {
                kind = tk_kv_variable;
            } else if ((n = FindBuiltin(spelling)) != 0) {
                kind = tk_kv_function;
            } else if (find_event(spelling, n)) {
                kind = tk_kv_event;
            } else {
                for (int32_t k = kKeywordCount; k >= 1; --k)
                    if (ScriptSameText(token_name(k), spelling)) kind = k;
            }
            auto t = tokens(spelling);
            ASSERT_EQ(t.size(), 2u) << spelling;
            EXPECT_EQ(t[0].kind, kind) << spelling;
            if (kind < 0) {
                EXPECT_EQ(t[0].value, n) << spelling;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 3000);
}

TEST(SailLexer, ThrowsAgainOnItsOwnAfterACompileThatFailed) {
    // A compile records its errors instead of throwing them; once it ends,
    // the lexer used on its own reports by exception again.
    std::string error;
    EXPECT_FALSE(CompileSailProgram({{"+bad", "starting begin a := 'abc"}}, error));
    EXPECT_EQ(error, "Compiling error at bad line 1: unterminated string!");
    FreeSailProgram();
    EXPECT_EQ(error_of("x 'abc"), "Compiling error at t line 1: unterminated string!");
}

TEST(SailLexer, LineNumbers) {
    compile_source_list = {"+t"};
    lex.file_index = 0;
    open_source_text("a\nb\r\n\nc");
    EXPECT_EQ(lex.line_no, 2); // the line feed after a is already the lookahead
    next_token();
    EXPECT_EQ(lex.token_text, "b");
    next_token();
    EXPECT_EQ(lex.token_text, "c");
    EXPECT_EQ(lex.line_no, 4);
    close_source();
}

TEST(SailLexer, UnitIdentifiersAndAreas) {
    TestWorld world;
    SetScriptWorldNames(&world);
    build_unit_ident_list();
    auto t = tokens("BOSS tank7 river begin");
    int32_t area = 0;
    EXPECT_TRUE(find_area_name("BASE\xc9", area)); // upper-cased with our own table
    EXPECT_EQ(area, 1);
    EXPECT_EQ(t[0].value, 1); // the lower of two numbers whose identifiers differ in case
    EXPECT_EQ(t[1].value, 4);
    EXPECT_EQ(t[2].value, 2);
    EXPECT_EQ(t[2].kind, tk_integer_constant);
    SetScriptWorldNames(nullptr);
    free_unit_ident_list();
    EXPECT_EQ(tokens("boss")[0].kind, tk_identifier);
}

TEST(SailLexer, ErrorNamesTheSource) {
    compile_source_list = {"+first", "-second"};
    compile_library_list = {"lib\\common"};
    EXPECT_EQ(compile_source_name(1), "second");
    EXPECT_EQ(compile_source_name(2), "lib\\common");
    EXPECT_EQ(compile_source_name(7), "");
    try {
        raise_link_error(2, 9, "undefined identifier 'q'");
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Linking error at lib\\common line 9: undefined identifier 'q'!");
    }
    compile_library_list.clear();
}
