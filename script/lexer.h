#pragma once
// The lexer of the mission language: turns one source into tokens, decides
// which words are constants, game variables, built-ins, events, unit
// identifiers, areas, keywords or plain identifiers, and raises the
// compiler's two error reports.
//
// A compile error either ends the compile by exception or, while the
// compiler runs with a tcompilestatus set, is recorded there: the first
// failure counts, the token stream then stands at its end, and the parser
// returns step by step instead of unwinding the stack by a throw.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

enum ttokenkind : int32_t {
    tk_end_of_file = -7, tk_kv_event, tk_kv_variable, tk_kv_function, tk_identifier,
    tk_integer_constant, tk_real_constant, tk_string_constant,
    tk_starting, tk_final, tk_campaign, tk_trigger, tk_every, tk_ontime, tk_marked, tk_on,
    tk_function, tk_begin, tk_end, tk_var, tk_export, tk_global, tk_if, tk_then, tk_else,
    tk_while, tk_do, tk_repeat, tk_until, tk_for, tk_to, tk_downto, tk_in, tk_union, tk_isect,
    tk_diff, tk_case, tk_of, tk_next, tk_continue, tk_break, tk_exit, tk_true, tk_false,
    tk_assign, tk_eq, tk_lt, tk_le, tk_gt, tk_ge, tk_ne, tk_eqeq, tk_slasheq, tk_comma,
    tk_semicolon, tk_colon, tk_plus, tk_minus, tk_star, tk_div, tk_mod, tk_slash, tk_and, tk_or,
    tk_not, tk_xor, tk_uand, tk_uor, tk_uxor, tk_unot, tk_dotdot, tk_caret, tk_amp, tk_lparen,
    tk_rparen, tk_lbracket, tk_rbracket, tk_sync, tk_async, tk_enable, tk_disable, tk_mark
};
constexpr int32_t kKeywordCount = 74;

// The name of a token kind (-7..74) as error messages print it.
const char* token_name(int32_t kind);

struct tlexer {
    uint8_t cur_char = 0;
    int32_t token_kind = tk_end_of_file;
    std::string token_text;
    std::string prev_token_text;
    int32_t token_int = 0;
    double token_real = 0.0;
    std::string token_string;
    int32_t line_no = 1;
    bool pending_dot = false;
    int32_t file_index = 0;
};
extern tlexer lex;

// The mission's source list (entries with their mark) and library list,
// which name the sources in error messages.
extern std::vector<std::string> compile_source_list;
extern std::vector<std::string> compile_library_list;

// Starts a source held in memory: line 1, first character and first token.
void open_source_text(const std::string& bytes);
// The same, reading the caller's text where it is instead of a copy: the text
// stays alive and unchanged until close_source.
void read_source_text(const std::string& bytes);
void close_source();
void next_token();
uint8_t read_char();

int32_t find_keyword(const std::string& text);
bool is_token_prefix(const std::string& text);
bool is_identifier(const std::string& text);

// The first failure of a compile in progress.
struct tcompilestatus {
    bool failed = false;
    std::string message; // empty when a definition ended the compile without one
};
// Where compile errors go instead of being thrown (null: they are thrown).
extern tcompilestatus* compile_status;
// True once the compile in progress has failed.
inline bool compile_failed() { return compile_status && compile_status->failed; }
// Ends the compile with the message as it stands, unless it failed already.
void fail_compile(std::string text);

// The source name of a file index, as error messages print it.
std::string compile_source_name(int32_t file_index);
// Ends the compile with "Compiling error at <source> line <n>: <message>!".
void raise_compile_error(const std::string& message);
[[noreturn]] void raise_link_error(int32_t file_index, int32_t line, const std::string& message);

// Every recursion of the lexer and the parser (statements, primaries, prefix
// operators, nested functions, time constants) holds one of these while it
// runs, so that no source can exhaust the stack: beyond kMaxNesting levels
// the compile fails, with "nesting too deep" unless the construct has an
// error of its own for the case; a recursion that finds the compile failed
// after making one returns at once.
constexpr int kMaxNesting = 256;
struct tnest {
    explicit tnest(const char* too_deep = "nesting too deep");
    ~tnest();
    tnest(const tnest&) = delete;
    tnest& operator=(const tnest&) = delete;
};

} // namespace korv
