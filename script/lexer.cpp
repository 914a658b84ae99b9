// The lexer: characters to tokens.
#include "script/lexer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "script/builtin_table.h"
#include "script/constant_table.h"
#include "script/event_table.h"
#include "script/game_variable_table.h"
#include "script/name_index.h"
#include "script/world_names.h"

namespace korv {

tlexer lex;
tcompilestatus* compile_status = nullptr;
std::vector<std::string> compile_source_list;
std::vector<std::string> compile_library_list;

namespace {

const char* const token_names[82] = {
    "end_of_file", "kv_event", "kv_variable", "kv_function", "identifier", "integer_constant",
    "real_constant", "string_constant", "starting", "final", "campaign", "trigger", "every",
    "ontime", "marked", "on", "function", "begin", "end", "var", "export", "global", "if", "then",
    "else", "while", "do", "repeat", "until", "for", "to", "downto", "in", "union", "isect",
    "diff", "case", "of", "next", "continue", "break", "exit", "true", "false", ":=", "=", "<",
    "<=", ">", ">=", "<>", "==", "/=", ",", ";", ":", "+", "-", "*", "div", "mod", "/", "and",
    "or", "not", "xor", "_and", "_or", "_xor", "_not", "..", "^", "&", "(", ")", "[", "]",
    "sync", "async", "enable", "disable", "mark"};

const std::string* source_bytes = nullptr;
std::string source_copy;
size_t source_pos = 0;

// The classes of a byte, one table lookup for each test of the lexer.
enum : uint8_t { cc_blank = 1, cc_letter = 2, cc_digit = 4 };
constexpr std::array<uint8_t, 256> make_char_classes() {
    std::array<uint8_t, 256> classes{};
    for (int c : {9, 10, 13, 32}) classes[static_cast<size_t>(c)] = cc_blank;
    for (int c = 'A'; c <= 'Z'; ++c) classes[static_cast<size_t>(c)] = cc_letter;
    for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<size_t>(c)] = cc_letter;
    classes['_'] = cc_letter;
    for (int c = '0'; c <= '9'; ++c) classes[static_cast<size_t>(c)] = cc_digit;
    return classes;
}
constexpr std::array<uint8_t, 256> char_classes = make_char_classes();

bool has_class(uint8_t c, uint8_t classes) { return (char_classes[c] & classes) != 0; }
bool is_letter(uint8_t c) { return has_class(c, cc_letter); }
bool is_digit(uint8_t c) { return has_class(c, cc_digit); }

// The fixed vocabulary in one table, so that a word is looked up once, by
// any spelling and without an upper-cased copy: for each upper-cased name,
// what the constant, game variable, built-in and event tables give for it
// (the first of these, and in each table the first entry of the name), and
// its keyword. Unit identifiers and areas come from the world; they rank
// between the two.
struct tword {
    int32_t kind = 0; // tk_integer_constant, tk_kv_variable, tk_kv_function, tk_kv_event; 0: none
    int32_t number = 0;
    int32_t keyword = 0;
};

using tvocabulary = std::unordered_map<std::string, tword, TScriptNameHash, TScriptNameEqual>;

const tvocabulary& vocabulary() {
    static const tvocabulary words = [] {
        tvocabulary all;
        auto add = [&all](const char* name, int32_t kind, int32_t number) {
            tword& w = all[ScriptUpperCase(name)];
            if (!w.kind) w = {kind, number, 0};
        };
        for (int32_t i = 0; i < kNamedConstantCount; ++i)
            add(named_constants[i].name, tk_integer_constant, named_constants[i].value);
        for (int32_t i = 1; i <= kGameVariableCount; ++i) add(game_variable_table[i].name, tk_kv_variable, i);
        for (int32_t i = 1; i <= kBuiltinCount; ++i)
            if (builtin_table[i].name[0]) add(builtin_table[i].name, tk_kv_function, i);
        for (int32_t i = 1; i <= kEventCount; ++i) add(event_table[i].name, tk_kv_event, i);
        for (int32_t k = 1; k <= kKeywordCount; ++k) {
            tword& w = all[ScriptUpperCase(token_names[k + 7])];
            if (!w.keyword) w.keyword = k;
        }
        return all;
    }();
    return words;
}

// The per-character loops of the lexer, kept out of line: the fuzz build
// leaves them out of its coverage and comparison tracing, as each of their
// tests is repeated for every character and decides nothing the token read
// does not show.
[[gnu::noinline]] void skip_blanks() {
    while (has_class(lex.cur_char, cc_blank)) read_char();
}
// Up to the end byte or the end of the source, the end byte left unread.
[[gnu::noinline]] void skip_until(uint8_t end) {
    while (lex.cur_char != end && lex.cur_char != 0) read_char();
}
// Appends the characters up to the end byte or the end of the source.
[[gnu::noinline]] void read_until(uint8_t end, std::string& text) {
    while (lex.cur_char != end && lex.cur_char != 0) text += static_cast<char>(read_char());
}
[[gnu::noinline]] void read_digits(std::string& text) {
    while (is_digit(lex.cur_char)) text += static_cast<char>(read_char());
}
[[gnu::noinline]] void read_letters_digits(std::string& text) {
    while (has_class(lex.cur_char, cc_letter | cc_digit)) text += static_cast<char>(read_char());
}

const tword* find_word(const std::string& text) {
    const auto& words = vocabulary();
    const auto it = words.find(text);
    return it == words.end() ? nullptr : &it->second;
}

void read_number(uint8_t c) {
    std::string text(1, static_cast<char>(c));
    bool has_dot = false;
    lex.pending_dot = false;
    // Digits, then at most one dot and the digits after it; a dot with no
    // digit after it may begin '..' and is left pending.
    read_digits(text);
    if (lex.cur_char == '.') {
        text += static_cast<char>(read_char());
        has_dot = true;
        lex.pending_dot = !is_digit(lex.cur_char);
        read_digits(text);
    }
    if (lex.pending_dot) {
        text.pop_back();
        has_dot = false;
    }
    lex.token_text = text;
    if (has_dot) {
        double d = 0.0;
        std::from_chars(text.data(), text.data() + text.size(), d);
        lex.token_kind = tk_real_constant;
        lex.token_real = d;
        return;
    }
    int32_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        fail_compile("'" + text + "' is not a valid integer value");
        return;
    }
    lex.token_kind = tk_integer_constant;
    lex.token_int = v;
    if (lex.cur_char != '$') return;

    // A time constant: minutes '$' seconds, one second being 35 ticks.
    read_char();
    int32_t minutes = v;
    std::string minutes_text = text;
    {
        // The seconds part is read as a token of its own, which may again be
        // a time constant: that recursion counts as nesting. A time constant
        // as seconds part is an error anyway, reported as such.
        tnest nest("Time constant error");
        next_token();
    }
    if (compile_failed()) return;
    bool plain = lex.token_text.find('$') == std::string::npos;
    if (lex.token_kind == tk_integer_constant && plain) {
        int64_t ticks = (static_cast<int64_t>(minutes) * 60 + lex.token_int) * 35;
        lex.token_int = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ticks)));
    } else if (lex.token_kind == tk_real_constant && plain) {
        double ticks = std::nearbyint((static_cast<double>(minutes) * 60.0 + lex.token_real) * 35.0);
        lex.token_int = ticks >= -2147483648.0 && ticks <= 2147483647.0 ? static_cast<int32_t>(ticks) : 0;
    } else {
        raise_compile_error("Time constant error");
        return;
    }
    lex.token_kind = tk_integer_constant;
    lex.token_text = minutes_text + "$" + lex.token_text;
}

// Classifies the word read into the token's text.
void classify_word() {
    const std::string& text = lex.token_text;
    int32_t n = 0;
    const tword* word = find_word(text);
    if (word && word->kind) {
        lex.token_kind = word->kind;
        lex.token_int = word->number;
    } else if (find_unit_ident(text, n) || find_area_name(text, n)) {
        lex.token_kind = tk_integer_constant;
        lex.token_int = n;
    } else if (word && word->keyword) {
        lex.token_kind = word->keyword;
        lex.token_text = token_names[word->keyword + 7];
    } else if (is_identifier(text)) {
        lex.token_kind = tk_identifier;
    } else {
        raise_compile_error("Character ignored '" + text + "'");
    }
}

} // namespace

const char* token_name(int32_t kind) {
    if (kind < -7 || kind > kKeywordCount) return "";
    return token_names[kind + 7];
}

uint8_t read_char() {
    uint8_t c = lex.cur_char;
    if (source_bytes && source_pos < source_bytes->size()) {
        lex.cur_char = static_cast<uint8_t>((*source_bytes)[source_pos++]);
        if (lex.cur_char == '\n') lex.line_no++;
    } else {
        lex.cur_char = 0;
    }
    return c;
}

namespace {
int nesting = 0;
}

tnest::tnest(const char* too_deep) {
    if (nesting >= kMaxNesting) raise_compile_error(too_deep);
    ++nesting;
}

tnest::~tnest() { --nesting; }

void open_source_text(const std::string& bytes) {
    source_copy = bytes;
    read_source_text(source_copy);
}

void read_source_text(const std::string& bytes) {
    source_bytes = &bytes;
    source_pos = 0;
    lex.line_no = 1;
    lex.pending_dot = false;
    lex.cur_char = 0;
    lex.token_text.clear();
    lex.prev_token_text.clear();
    read_char();
    next_token();
}

void close_source() {
    source_copy.clear();
    source_copy.shrink_to_fit();
    source_bytes = nullptr;
    source_pos = 0;
}

void next_token() {
    if (compile_failed()) {
        lex.token_kind = tk_end_of_file;
        return;
    }
    // Every token read below sets its text; the swap keeps both strings'
    // storage.
    lex.prev_token_text.swap(lex.token_text);
    if (lex.pending_dot) {
        lex.pending_dot = false;
        if (lex.cur_char == '.') {
            read_char();
            lex.token_kind = tk_dotdot;
            lex.token_text = "..";
            return;
        }
    }
    uint8_t c;
    for (;;) {
        skip_blanks();
        c = read_char();
        if (c == '/' && lex.cur_char == '/') {
            skip_until('\n');
            continue;
        }
        if (c == '{') {
            skip_until('}');
            read_char();
            continue;
        }
        break;
    }
    if (is_digit(c)) {
        read_number(c);
        return;
    }
    if (c == 0) {
        lex.token_kind = tk_end_of_file;
        lex.token_text = "end_of_file";
        return;
    }
    if (c == '\'') {
        lex.token_string.clear();
        read_until('\'', lex.token_string);
        if (lex.cur_char == 0) {
            raise_compile_error("unterminated string");
            return;
        }
        read_char();
        lex.token_kind = tk_string_constant;
        lex.token_text = lex.token_string;
        return;
    }
    // The word is read into the token's text, which classify_word keeps.
    std::string& text = lex.token_text;
    text.assign(1, static_cast<char>(c));
    // A name takes every letter and digit after its first letter; an
    // operator, or what follows a name, goes on while it begins a keyword.
    if (is_letter(c)) read_letters_digits(text);
    for (;;) {
        uint8_t n = lex.cur_char;
        if (n <= ' ') break; // no name holds a blank or a control character
        if (text.size() >= 8) break;
        text += static_cast<char>(n);
        if (!is_token_prefix(text)) {
            text.pop_back();
            break;
        }
        read_char();
    }
    classify_word();
}

int32_t find_keyword(const std::string& text) {
    const tword* word = find_word(text);
    return word ? word->keyword : 0;
}

namespace {

// Every beginning of every keyword (the empty one too), in capitals: the
// lexer asks at each character of an operator whether it may go on.
using tprefixes = std::unordered_set<std::string, TScriptNameHash, TScriptNameEqual>;

const tprefixes& keyword_prefixes() {
    static const tprefixes prefixes = [] {
        tprefixes all;
        for (int32_t k = 1; k <= kKeywordCount; ++k) {
            const std::string name = ScriptUpperCase(token_names[k + 7]);
            for (size_t n = 0; n <= name.size(); ++n) all.insert(name.substr(0, n));
        }
        return all;
    }();
    return prefixes;
}

} // namespace

bool is_token_prefix(const std::string& text) {
    // No keyword holds a NUL, so a text with one begins none.
    if (text.find('\0') != std::string::npos) return false;
    return keyword_prefixes().count(text) != 0;
}

bool is_identifier(const std::string& text) {
    if (text.empty() || !is_letter(static_cast<uint8_t>(text[0]))) return false;
    for (char ch : text) {
        uint8_t c = static_cast<uint8_t>(ch);
        if (!is_letter(c) && !is_digit(c)) return false;
    }
    return true;
}

std::string compile_source_name(int32_t file_index) {
    if (file_index >= 0 && static_cast<size_t>(file_index) < compile_source_list.size()) {
        const std::string& e = compile_source_list[static_cast<size_t>(file_index)];
        return e.empty() ? e : e.substr(1);
    }
    size_t k = static_cast<size_t>(file_index) - compile_source_list.size();
    if (file_index >= 0 && k < compile_library_list.size()) return compile_library_list[k];
    return std::string();
}

void fail_compile(std::string text) {
    if (!compile_status) throw Error(text);
    if (!compile_status->failed) {
        compile_status->failed = true;
        compile_status->message = std::move(text);
    }
    lex.token_kind = tk_end_of_file;
}

void raise_compile_error(const std::string& message) {
    if (compile_failed()) return;
    // One string of the whole length, so that the message is allocated once.
    const std::string source = compile_source_name(lex.file_index);
    const std::string line = std::to_string(lex.line_no);
    static constexpr std::string_view at = "Compiling error at ", in_line = " line ", colon = ": ";
    std::string text;
    text.reserve(at.size() + source.size() + in_line.size() + line.size() + colon.size() + message.size() + 1);
    text.append(at).append(source).append(in_line).append(line).append(colon).append(message).push_back('!');
    fail_compile(std::move(text));
}

void raise_link_error(int32_t file_index, int32_t line, const std::string& message) {
    throw Error("Linking error at " + compile_source_name(file_index) + " line " + std::to_string(line) +
                ": " + message + "!");
}

} // namespace korv
