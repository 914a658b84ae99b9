// Recursive-descent parser and code emission. The compile's first error is
// recorded in its status (see lexer.h): from then on every step returns as
// soon as a call it made comes back failed, and the tokens stand at the end.
#include "script/parser.h"

#include <cstdint>

#include "script/builtin_table.h"
#include "script/bytecode.h"
#include "script/code_buffer.h"
#include "script/event_table.h"
#include "script/game_variable_table.h"
#include "script/lexer.h"
#include "script/scopes.h"
#include "script/trigger.h"

namespace korv {

namespace {

// Compiles a module in one pass: the parser takes tokens from the lexer and emits words straight
// into the code buffer, with no syntax tree between. An expression leaves its value as the current
// one, and op_PUSH saves it on the stack while the next operand is computed. Names aren't resolved
// here; a use is recorded in the current scope and a placeholder word holds its place in the code.
// Forward jumps go through fixups that get their position once the target is reached. parse_module
// must run with the first token already read.
struct toperator {
    int32_t token;
    int32_t precedence;
    int32_t opcode;
};

// The order of the rows matters: the first kInfixRows are infix operators and the rest prefix
// ones. That is how minus can stand here twice, as subtraction at 600 and as negation at 800.
const toperator operator_table[23] = {
    {tk_amp, 720, op_STR},       {tk_star, 620, op_MUL},     {tk_div, 620, op_DIV},
    {tk_mod, 620, op_MOD},       {tk_slash, 620, op_DIVREAL}, {tk_plus, 600, op_PLUS},
    {tk_minus, 600, op_MINUS},   {tk_caret, 550, op_ADD},    {tk_eq, 500, op_EQUAL},
    {tk_lt, 500, op_LESS},       {tk_le, 500, op_LESSEQUAL}, {tk_gt, 500, op_GREATER},
    {tk_ge, 500, op_GREATEREQUAL}, {tk_ne, 500, op_NONEQUAL}, {tk_in, 440, op_IN},
    {tk_isect, 460, op_ISECT},   {tk_union, 450, op_UNION},  {tk_diff, 450, op_DIFF},
    {tk_and, 420, op_AND},       {tk_or, 400, op_OR},        {tk_xor, 400, op_XOR},
    {tk_not, 440, op_NOT},       {tk_minus, 800, op_NEG}};
constexpr int kInfixRows = 21;

constexpr int32_t kTokenKinds = kKeywordCount + 8; // token kinds -7..kKeywordCount

// The precedence levels, lowest first (1..count), and for every token kind
// the level and opcode it has as an infix and as a prefix operator (level 0:
// none). A token is an infix operator at one level at most, and a prefix
// operator at one level at most.
struct tlevels {
    struct toperatorlevel {
        int32_t level = 0;
        int32_t opcode = 0;
    };
    int32_t count = 0;
    int32_t precedence[24] = {};
    toperatorlevel infix[kTokenKinds] = {};
    toperatorlevel prefix[kTokenKinds] = {};
    tlevels() {
        // The precedence values are indexes here, so they must stay below 1000. They are squeezed
        // into consecutive levels, which lets the parser ask for "one level higher" by adding 1:
        // 400 becomes level 1, 420 level 2, 440 level 3, up to 800 at level 11.
        bool used[1000] = {};
        for (const toperator& o : operator_table) used[o.precedence] = true;
        for (int32_t p = 1; p < 1000; ++p)
            if (used[p]) precedence[++count] = p;
        for (int32_t level = 1; level <= count; ++level)
            for (int i = 0; i < 23; ++i)
                if (operator_table[i].precedence == precedence[level])
                    (i < kInfixRows ? infix : prefix)[operator_table[i].token + 7] = {level, operator_table[i].opcode};
    }
    // A token kind outside the table gets level 0. Expressions are parsed from level 1 up, so
    // level 0 never passes as an operator.
    static const toperatorlevel& of(const toperatorlevel (&table)[kTokenKinds], int32_t kind) {
        static const toperatorlevel none;
        return kind >= -7 && kind <= kKeywordCount ? table[kind + 7] : none;
    }
    const toperatorlevel& infix_of(int32_t kind) const { return of(infix, kind); }
    const toperatorlevel& prefix_of(int32_t kind) const { return of(prefix, kind); }
};
const tlevels precedence_levels;

// The jump targets that a statement may use. Loops copy the struct and change their copy, so the
// outer targets are back in force after the loop. A null list means that the command isn't allowed
// at this place. pop_count is the number of stack words held by the enclosing 'for' loops of the
// same body.
struct tjumps {
    tfixup* continue_list = nullptr;
    tfixup* break_list = nullptr;
    tfixup* exit_list = nullptr;
    int32_t pop_count = 0;
};

// The scope in which uses are recorded. Functions and bodies switch it and put it back on success;
// after an error it stays switched until parse_module sets it again.
tscope* cur_scope = nullptr;
tmoduleentry* cur_module = nullptr;
// The call and argument position that the next primary stands first in.
tuse* pending_call = nullptr;
// Has a meaning only while pending_call is set.
int32_t pending_position = 0;

int32_t tok() { return lex.token_kind; }
bool failed() { return compile_failed(); }

// The expect family gives false when the compile failed: on the token
// checked or on reading the next one.
bool fail_expect(const std::string& what) {
    if (!failed()) raise_compile_error(what + " expected but '" + lex.token_text + "' found");
    return false;
}

bool advance() {
    next_token();
    return !failed();
}

bool expect(int32_t t) {
    if (tok() != t) return fail_expect(std::string("'") + token_name(t) + "'");
    return advance();
}

bool expect2(int32_t a, int32_t b) {
    if (tok() != a && tok() != b)
        return fail_expect(std::string("'") + token_name(a) + "' or '" + token_name(b) + "'");
    return advance();
}

bool expect3(int32_t a, int32_t b, int32_t c) {
    if (tok() != a && tok() != b && tok() != c)
        return fail_expect(std::string("'") + token_name(a) + "', '" + token_name(b) + "' or '" + token_name(c) + "'");
    return advance();
}

// Checks without reading on, for a caller that needs the token to stay current, as parse_function
// does with 'begin'.
bool check_or(int32_t t, const char* what) {
    if (tok() != t) return fail_expect(std::string("'") + token_name(t) + "' or " + what);
    return true;
}

bool expect_or(int32_t t, const char* what) { return check_or(t, what) && advance(); }

// Gives true when the token was there, even if reading the next one failed. The caller must find
// that failure through its next parse step or a failed() test.
bool accept(int32_t t) {
    if (tok() != t) return false;
    next_token();
    return true;
}

// Emits the jump with -1 as its operand and notes the position of that operand, the last word
// emitted, in the target's fixup. The target may already be defined, as it is for 'continue' in a
// 'while' loop.
void emit_jump(int32_t op, tfixup* target) {
    emit_op_arg(op, -1);
    add_fixup(target, code_count - 1);
}

void emit_jump_to(int32_t op, int32_t position) { emit_op_arg(op, position); }

// The position must be taken before the word is emitted, so that it points at the placeholder
// itself. Nothing is looked up at this point, which lets code use a name declared further down.
void emit_placeholder(tuse* use) {
    use->code_position = code_count;
    emit_opcode(op_NOP4);
}

// Gives n locals the starting value 0. The zero is loaded once and pushed n times: n = 3 emits
// op_LD_INT 0 and three op_PPUSH.
void push_locals(int32_t n) {
    if (n <= 0) return;
    emit_op_arg(op_LD_INT, 0);
    for (int32_t i = 0; i < n; ++i) emit_word(op_PPUSH);
}

bool parse_expression(int32_t level);
void parse_statement(const tjumps& jumps);
void parse_declarations(tscope* scope);

// Arguments of a call: records the count and which arguments are plain variables.
void parse_arguments(tuse* call) {
    if (!expect(tk_lparen)) return;
    int32_t position = 0;
    while (tok() != tk_rparen) {
        ++position;
        // Set anew for each argument, since the first primary takes it away. In f(a + b), a is
        // recorded as standing first in argument 1, while b gets no call.
        pending_call = call;
        pending_position = position;
        // True only when the argument is a single variable, with no operator, index or parentheses
        // around it.
        bool plain = parse_expression(1);
        pending_call = nullptr;
        if (failed()) return;
        emit_word(op_PPUSH);
        call->argument_flags.push_back(plain);
        // The closing parenthesis was ruled out just before, so only a comma gets through; the
        // other token is named for the message. A comma right before the closing parenthesis adds
        // no argument, so f(a,) has one.
        if (tok() != tk_rparen && !expect2(tk_rparen, tk_comma)) return;
    }
    next_token();
    call->argument_count = position;
}

// Records the pending argument position in the first primary's use.
void take_pending(tuse* use) {
    if (use) {
        use->enclosing_call = pending_call;
        use->argument_position = pending_position;
    }
    // Cleared even without a use, so that no later primary can claim the same argument position.
    pending_call = nullptr;
}

// Emits the code for one operand and returns true only if it is a bare variable that can be
// written to. The pending argument position is taken out first and handed back just in the
// branches that record a use. Constants drop it, and expressions in parentheses or lists don't
// inherit it.
bool parse_primary() {
    tnest nest;
    if (failed()) return false;
    tuse* pending = pending_call;
    pending_call = nullptr;
    switch (tok()) {
    case tk_string_constant:
        // The constant must be emitted before next_token, which replaces the token's value in lex.
        emit_op_string(op_LD_STRING, lex.token_string);
        next_token();
        return false;
    case tk_true:
    case tk_false:
        emit_op_arg(op_LD_INT, tok() == tk_true ? 1 : 0);
        next_token();
        return false;
    case tk_integer_constant:
        emit_op_arg(op_LD_INT, lex.token_int);
        next_token();
        return false;
    case tk_real_constant:
        emit_op_real(op_LD_REAL, lex.token_real);
        next_token();
        return false;
    case tk_lparen:
        next_token();
        parse_expression(1);
        if (!failed()) expect(tk_rparen);
        return false;
    case tk_lbracket: {
        next_token();
        // The elements are pushed as they are parsed, and the list is put together afterwards with
        // one op_LIST for each: [1, 2] gives op_LD_INT 1, op_PUSH, op_LD_INT 2, op_PUSH, op_EMPTY,
        // op_LIST, op_LIST. An empty list is op_EMPTY alone.
        int32_t n = 0;
        while (tok() != tk_rbracket) {
            parse_expression(1);
            if (failed()) return false;
            emit_word(op_PUSH);
            ++n;
            if (tok() == tk_rbracket) break;
            if (!expect2(tk_comma, tk_rbracket)) return false;
        }
        next_token();
        emit_word(op_EMPTY);
        for (int32_t i = 0; i < n; ++i) emit_word(op_LIST);
        return false;
    }
    case tk_kv_variable: {
        int32_t n = lex.token_int;
        next_token();
        tuse* use = add_use(cur_scope, "@" + std::to_string(n), use_value, lex.line_no);
        pending_call = pending;
        take_pending(use);
        emit_placeholder(use);
        // A read-only game variable doesn't count as plain, though its code is the same.
        return !game_variable_read_only(n);
    }
    case tk_kv_function: {
        int32_t n = lex.token_int;
        next_token();
        tuse* use = add_use(cur_scope, "@" + std::to_string(n), use_builtin_call, lex.line_no);
        pending_call = pending;
        take_pending(use);
        // The parentheses may be left out, which makes a call without arguments. The placeholder
        // follows the arguments, so they are on the stack when the call runs.
        if (tok() == tk_lparen) parse_arguments(use);
        if (!failed()) emit_placeholder(use);
        return false;
    }
    case tk_identifier: {
        next_token();
        // The token after the name decides: an opening parenthesis makes it a call, anything else
        // a value. A bare name is therefore a value in an expression, while as a statement it is a
        // call.
        tuse* use = add_use(cur_scope, lex.prev_token_text, tok() == tk_lparen ? use_call : use_value, lex.line_no);
        pending_call = pending;
        take_pending(use);
        if (use->kind == use_call) {
            parse_arguments(use);
            if (!failed()) emit_placeholder(use);
            return false;
        }
        emit_placeholder(use);
        return true;
    }
    default: raise_compile_error("Expression expected"); return false;
    }
}

// A primary and the indexes that follow it.
bool parse_postfix() {
    bool plain = parse_primary();
    while (tok() == tk_lbracket) {
        tnest nest;
        if (failed()) return false;
        next_token();
        // The value so far is saved under the index, then op_ARRAY joins the two. In a[1][2] the
        // second round indexes the result of the first.
        emit_word(op_PUSH);
        parse_expression(1);
        if (failed() || !expect(tk_rbracket)) return false;
        emit_word(op_ARRAY);
        plain = false;
    }
    return plain;
}

// An expression whose operators stand at precedence level `level` or above.
// Its operand comes first: a prefix operator of that level or above, with
// its own operand at the operator's level, or else a primary. Then come the
// infix operators of that level or above, each with the expression of the
// next level up as its right operand; after one, the next can only stand at
// the same level or below.
bool parse_expression(int32_t level) {
    bool plain = false;
    const tlevels::toperatorlevel& prefix = precedence_levels.prefix_of(tok());
    // A prefix operator below the wanted level isn't taken here and ends in "Expression expected".
    // In a * not b the right operand is parsed at level 10 and 'not' has level 3, whereas a * -b
    // works because negation has level 11.
    if (prefix.level >= level) {
        tnest nest;
        if (failed()) return false;
        next_token();
        // Parsing the operand at the operator's own level decides how far it reaches: 'not a = b'
        // negates the whole comparison, level 6 being above 3, but '-a * b' negates just a.
        parse_expression(prefix.level);
        if (failed()) return false;
        emit_word(static_cast<uint32_t>(prefix.opcode));
    } else {
        plain = parse_postfix();
        if (failed()) return false;
    }
    for (;;) {
        const tlevels::toperatorlevel& infix = precedence_levels.infix_of(tok());
        if (infix.level < level) break;
        emit_word(op_PUSH);
        next_token();
        // One level up makes operators of equal level group from the left. In a - b - c the right
        // operand of the first minus is parsed at level 9, so it stops at b; op_MINUS is emitted
        // and the loop then takes the second minus.
        parse_expression(infix.level + 1);
        if (failed()) return false;
        emit_word(static_cast<uint32_t>(infix.opcode));
        plain = false;
    }
    return plain;
}

void parse_expr() { parse_expression(1); }

// While the loop runs, two words stay on the stack: the variable's address below, and the end
// value or the list above. The loop operation at l0 works on them before each pass and its result
// decides whether the body runs. Both ways out, the finished loop and 'break', arrive at l1, where
// the two words are popped.
void parse_for(const tjumps& jumps) {
    next_token();
    if (!expect(tk_identifier)) return;
    tuse* var = add_use(cur_scope, lex.prev_token_text, use_address, lex.line_no);
    emit_placeholder(var);
    emit_word(op_PUSH);
    tfixup* l0 = new_fixup();
    tfixup* l1 = new_fixup();
    int32_t loop_op;
    if (accept(tk_in)) {
        parse_expr();
        if (failed()) return;
        emit_word(op_PUSH);
        loop_op = op_FOR_IN;
    } else if (tok() == tk_assign || tok() == tk_eq) {
        next_token();
        // The store uses up one copy of the address; the other one stays for the loop operation.
        emit_word(op_DOUBLE);
        parse_expr();
        if (failed()) return;
        bool up = tok() == tk_to;
        if (!expect2(tk_to, tk_downto)) return;
        // The loop operation also runs before the first pass, so the variable starts one step
        // short: 'for i = 1 to 3' first stores 0 in i. Both this and loop_op depend on the
        // direction, so they must be changed together.
        emit_word(up ? op_DEC : op_INC);
        emit_word(op_ST_TO_ADDR);
        parse_expr();
        if (failed()) return;
        emit_word(op_PUSH);
        loop_op = up ? op_FOR_TO : op_FOR_DOWNTO;
    } else {
        // None of the three tokens stands here, so this call just raises the error.
        expect3(tk_in, tk_eq, tk_assign);
        return;
    }
    define_fixup(l0, code_count);
    emit_word(static_cast<uint32_t>(loop_op));
    emit_jump(op_IFFALSE, l1);
    if (!expect(tk_do)) return;
    tjumps inner = jumps;
    inner.continue_list = l0;
    inner.break_list = l1;
    // 'exit' leaves the loop without passing the two pops at l1, so it has to remove these words
    // itself.
    inner.pop_count = jumps.pop_count + 2;
    parse_statement(inner);
    if (failed()) return;
    emit_jump(op_GO, l0);
    define_fixup(l1, code_count);
    emit_word(op_POP);
    emit_word(op_POP);
}

// The selected value stays on the stack while the labels are tried, and each comparison works on a
// copy made by op_DOUBLE. A branch whose labels all fail jumps through nomatch to the next
// branch's tests; a branch that ran jumps to lend. The value is popped once on each path, before
// the branch's statement. That is why 'exit', 'break' and 'continue' inside a branch need no extra
// pop and jumps is passed on unchanged.
void parse_case(const tjumps& jumps) {
    next_token();
    parse_expr();
    if (failed()) return;
    emit_word(op_PUSH);
    if (!expect(tk_of)) return;
    tfixup* lend = new_fixup();
    tfixup* nomatch = nullptr;
    bool had_else = false;
    for (;;) {
        if (tok() == tk_end) {
            next_token();
            break;
        }
        // Once 'else' has been parsed only 'end' may follow, so a further label is refused here as
        // well.
        if (had_else) {
            raise_compile_error("'else' used twice in case command");
            return;
        }
        if (tok() == tk_else) {
            next_token();
            // Without a branch before the 'else' there is no jump to define, and the code simply
            // runs into it.
            if (nomatch) define_fixup(nomatch, code_count);
            nomatch = nullptr;
            emit_word(op_POP);
            parse_statement(jumps);
            if (failed() || !expect(tk_semicolon)) return;
            had_else = true;
            continue;
        }
        if (nomatch) define_fixup(nomatch, code_count);
        tfixup* match = new_fixup();
        for (;;) {
            parse_expr();
            if (failed()) return;
            emit_word(op_DOUBLE);
            if (accept(tk_dotdot)) {
                tfixup* lr = new_fixup();
                // A range needs two tests. For the value 4 and the label 3..5, 4 >= 3 holds, so
                // the jump to lr isn't taken, and 4 <= 5 then jumps to match. A value of 2 goes to
                // lr, where the next label is tried.
                emit_word(op_GREATEREQUAL);
                emit_jump(op_IFFALSE, lr);
                parse_expr();
                if (failed()) return;
                emit_word(op_DOUBLE);
                emit_word(op_LESSEQUAL);
                emit_jump(op_IFTRUE, match);
                define_fixup(lr, code_count);
            } else {
                emit_word(op_EQUAL);
                emit_jump(op_IFTRUE, match);
            }
            if (accept(tk_comma)) continue;
            if (!expect(tk_colon)) return;
            break;
        }
        nomatch = new_fixup();
        // Reached when no label of this branch matched. It must stand before match is defined, or
        // the code would run into the branch's statement.
        emit_jump(op_GO, nomatch);
        define_fixup(match, code_count);
        emit_word(op_POP);
        parse_statement(jumps);
        if (failed() || !expect(tk_semicolon)) return;
        emit_jump(op_GO, lend);
    }
    // With no 'else', the value is still on the stack when nothing matched. Branches that ran have
    // popped it already and land behind this pop.
    if (!had_else) {
        if (nomatch) define_fixup(nomatch, code_count);
        emit_word(op_POP);
    }
    define_fixup(lend, code_count);
}

void parse_statement(const tjumps& jumps) {
    tnest nest;
    if (failed()) return;
    switch (tok()) {
    case tk_begin:
        next_token();
        for (;;) {
            // A semicolon before 'end' is allowed, because the statement after it is then the
            // empty one.
            parse_statement(jumps);
            if (failed()) return;
            if (accept(tk_semicolon)) continue;
            expect_or(tk_end, "command");
            break;
        }
        break;
    case tk_if: {
        next_token();
        parse_expr();
        if (failed() || !expect(tk_then)) return;
        tfixup* l1 = new_fixup();
        emit_jump(op_IFFALSE, l1);
        parse_statement(jumps);
        if (failed()) return;
        if (accept(tk_else)) {
            tfixup* l2 = new_fixup();
            emit_jump(op_GO, l2);
            // Defined after the jump over the 'else' part, so that a false condition lands behind
            // that jump and not on it.
            define_fixup(l1, code_count);
            parse_statement(jumps);
            if (failed()) return;
            define_fixup(l2, code_count);
        } else {
            define_fixup(l1, code_count);
        }
        break;
    }
    case tk_while: {
        next_token();
        int32_t l0 = code_count;
        tfixup* cont = new_fixup();
        // The start of the condition is known already, so the fixup is defined at once and
        // 'continue' tests the condition again.
        define_fixup(cont, l0);
        tfixup* l1 = new_fixup();
        parse_expr();
        if (failed() || !expect(tk_do)) return;
        emit_jump(op_IFFALSE, l1);
        tjumps inner = jumps;
        inner.continue_list = cont;
        inner.break_list = l1;
        parse_statement(inner);
        if (failed()) return;
        emit_jump_to(op_GO, l0);
        define_fixup(l1, code_count);
        break;
    }
    case tk_repeat: {
        next_token();
        int32_t l0 = code_count;
        tfixup* cont = new_fixup();
        // The start of the body serves both 'continue' and an 'until' condition that is false.
        define_fixup(cont, l0);
        tfixup* l1 = new_fixup();
        tjumps inner = jumps;
        inner.continue_list = cont;
        inner.break_list = l1;
        for (;;) {
            parse_statement(inner);
            if (failed()) return;
            if (accept(tk_semicolon)) continue;
            if (!expect_or(tk_until, "command")) return;
            break;
        }
        parse_expr();
        if (failed()) return;
        emit_jump_to(op_IFFALSE, l0);
        define_fixup(l1, code_count);
        break;
    }
    case tk_for: parse_for(jumps); break;
    case tk_case: parse_case(jumps); break;
    case tk_continue:
    case tk_break: {
        bool is_continue = tok() == tk_continue;
        tfixup* target = is_continue ? jumps.continue_list : jumps.break_list;
        if (!target) {
            raise_compile_error(is_continue ? "command 'continue' outside of loop" : "command 'break' outside of loop");
            return;
        }
        next_token();
        emit_jump(op_GO, target);
        break;
    }
    case tk_exit:
        if (!jumps.exit_list) {
            raise_compile_error("command 'exit' outside of program block");
            return;
        }
        next_token();
        // The code at the exit point expects the stack as it was before the loops, so an 'exit'
        // inside two nested 'for' loops emits four pops first.
        for (int32_t i = 0; i < jumps.pop_count; ++i) emit_word(op_POP);
        emit_jump(op_GO, jumps.exit_list);
        break;
    case tk_sync:
    case tk_async:
        // The word has to be chosen before next_token, as tok() changes with it.
        emit_word(tok() == tk_sync ? op_SYNC : op_ASYNC);
        next_token();
        break;
    case tk_enable:
    case tk_disable: {
        bool enable = tok() == tk_enable;
        next_token();
        if (accept(tk_lparen)) {
            parse_expr();
            if (failed() || !expect(tk_rparen)) return;
            emit_word(enable ? op_ENABLE_MARKED : op_DISABLE_MARKED);
        } else {
            emit_word(enable ? op_ENABLE : op_DISABLE);
        }
        break;
    }
    case tk_mark:
        next_token();
        parse_expr();
        if (failed()) return;
        emit_word(op_MARK);
        break;
    case tk_kv_variable: {
        int32_t n = lex.token_int;
        next_token();
        if (!expect2(tk_eq, tk_assign)) return;
        // The number of a game variable is known from the token, so its address is emitted
        // directly, with no use or placeholder.
        emit_op_index(op_LD_ADDR_KVVAR, n);
        emit_word(op_PUSH);
        parse_expr();
        if (failed()) return;
        emit_word(op_ST_TO_ADDR);
        break;
    }
    case tk_kv_function: {
        int32_t n = lex.token_int;
        next_token();
        tuse* use = add_use(cur_scope, "@" + std::to_string(n), use_builtin_call, lex.line_no);
        if (tok() == tk_lparen) parse_arguments(use);
        if (failed()) return;
        emit_placeholder(use);
        break;
    }
    case tk_identifier: {
        next_token();
        // Copied because parsing on replaces prev_token_text.
        std::string name = lex.prev_token_text;
        int32_t line = lex.line_no;
        // At the start of a statement '=' assigns just as the assignment sign does; comparing is
        // possible only inside an expression. The address is pushed before the value is computed,
        // the order that op_ST_TO_ADDR needs.
        if (tok() == tk_assign || tok() == tk_eq) {
            tuse* use = add_use(cur_scope, name, use_address, line);
            emit_placeholder(use);
            emit_word(op_PUSH);
            next_token();
            parse_expr();
            if (failed()) return;
            emit_word(op_ST_TO_ADDR);
        } else {
            // The use is made before the arguments are parsed, since they record it as their
            // enclosing call.
            tuse* use = add_use(cur_scope, name, use_call, line);
            if (tok() == tk_lparen) parse_arguments(use);
            if (failed()) return;
            emit_placeholder(use);
        }
        break;
    }
    default: break; // the empty statement
    }
}

void parse_identifier_list(tscope* scope) {
    do {
        if (!expect(tk_identifier)) return;
        declare_identifier(lex.prev_token_text, ident_variable, scope);
        if (failed()) return;
    } while (accept(tk_comma));
    expect(tk_semicolon);
}

// The name goes into declare_in, while the body's scope hangs below parent. The two differ for an
// exported function, which is visible outside but sees its own module's names. The local scope is
// filled in the order parameters, 'result', declared variables.
void parse_function(tscope* declare_in, tscope* parent) {
    tnest nest; // functions declared inside functions
    if (failed()) return;
    next_token(); // past 'function'
    if (!expect(tk_identifier)) return;
    tident* fn = declare_identifier(lex.prev_token_text, ident_function, declare_in);
    if (failed()) return;
    tscope* scope = new_scope(scope_local, parent);
    int32_t p = 0;
    if (tok() == tk_semicolon) {
        next_token();
    } else {
        if (!expect2(tk_semicolon, tk_lparen)) return;
        if (tok() == tk_rparen) {
            next_token();
        } else {
            for (;;) {
                bool by_ref = false;
                if (tok() == tk_var) {
                    next_token();
                    by_ref = true;
                }
                bool twice = tok() == tk_var;
                if (!expect2(tk_identifier, tk_var)) return;
                if (twice) {
                    // 'var var name' ends the compile without a message.
                    if (tok() == tk_identifier) {
                        fail_compile("");
                        return;
                    }
                    if (!expect(tk_identifier)) return;
                }
                ++p;
                declare_identifier(lex.prev_token_text, by_ref ? ident_var_parameter : ident_variable, scope);
                if (failed()) return;
                // One flag for each parameter, in order, just as a call collects one argument flag
                // for each argument.
                fn->var_flags.push_back(by_ref);
                if (tok() == tk_rparen) {
                    next_token();
                    break;
                }
                if (!expect2(tk_comma, tk_rparen)) return;
            }
        }
        if (!expect(tk_semicolon)) return;
    }
    fn->parameter_count = p;
    tident* result = declare_identifier("result", ident_variable, scope);
    if (failed()) return;
    tscope* outer = cur_scope;
    cur_scope = scope;
    parse_declarations(scope);
    if (failed() || !check_or(tk_begin, "definition")) return;
    // Set only now, because functions declared inside this one have put their code into the buffer
    // first; the entry point must be behind them.
    fn->index = code_count;
    // The caller has pushed the p parameters, so just the rest is made here, 'result' included.
    // With two parameters and one declared variable the scope holds four, and two are pushed.
    push_locals(scope->variable_count - p);
    tjumps jumps;
    jumps.exit_list = new_fixup();
    parse_statement(jumps);
    if (failed() || !expect(tk_semicolon)) return;
    // 'exit' lands before the result is loaded, so it returns whatever 'result' holds at that
    // moment.
    define_fixup(jumps.exit_list, code_count);
    emit_op_arg2(op_LD_VAR, 0, result->index);
    emit_word(op_RET);
    cur_scope = outer;
}

// Stops without an error at the first token that starts no declaration, and leaves it for the
// caller to judge.
void parse_declarations(tscope* scope) {
    for (;;) {
        if (failed()) return;
        switch (tok()) {
        case tk_var:
            next_token();
            parse_identifier_list(scope);
            break;
        case tk_export:
            if (scope != module_scope) {
                raise_compile_error("'export' definition inside program block");
                return;
            }
            next_token();
            if (tok() == tk_function) parse_function(export_scope, module_scope);
            else parse_identifier_list(export_scope);
            break;
        case tk_function: parse_function(scope, scope); break;
        case tk_global: raise_compile_error("'global' definition in mission module"); return;
        default: return;
        }
    }
}

// The body of a trigger, event handler or block: declarations, the body
// statement, then the exit point that pops the locals.
void parse_body(tscope* scope, int32_t args, bool disable_first, tfixup* end_list) {
    // The code of functions declared in the body lies between here and the body, and this jump
    // leads over it.
    tfixup* body = new_fixup();
    emit_jump(op_GO, body);
    tscope* outer = cur_scope;
    cur_scope = scope;
    parse_declarations(scope);
    if (failed()) return;
    define_fixup(body, code_count);
    // A timed trigger switches itself off as it fires, with the same word that a 'disable'
    // statement emits.
    if (disable_first) emit_word(op_DISABLE);
    int32_t n = scope->variable_count;
    // The args variables are on the stack already when the body starts, as with an event's
    // parameters. The pop at the end takes all n, those included.
    push_locals(n - args);
    tjumps jumps;
    jumps.exit_list = new_fixup();
    parse_statement(jumps);
    if (failed() || !expect(tk_semicolon)) return;
    define_fixup(jumps.exit_list, code_count);
    if (n > 0) emit_op_arg(op_PPOPN, n);
    // Defined behind the pop: a false trigger condition jumps here before any locals were pushed,
    // so popping would take words that aren't its own.
    if (end_list) define_fixup(end_list, code_count);
    emit_word(op_END);
    cur_scope = outer;
}

// The parts are optional but have a fixed order: period, condition, mark, then 'do'. The trigger's
// code starts at its condition, and if that is false, end_list leads straight to the final op_END.
// 'every 10 + 5' sets period 10 and start 5.
void parse_trigger() {
    ttrigger* trig = new_timed_trigger(cur_module, code_count);
    trig->source_file = lex.file_index;
    trig->source_line = lex.line_no;
    if (accept(tk_every)) {
        if (tok() != tk_integer_constant) {
            raise_compile_error("integer constant expected after EVERY");
            return;
        }
        trig->period = lex.token_int;
        next_token();
        if (accept(tk_plus)) {
            if (tok() != tk_integer_constant) {
                raise_compile_error("integer constant expected in offset after EVERY");
                return;
            }
            trig->start = lex.token_int;
            next_token();
        }
    }
    tfixup* end_list = new_fixup();
    if (accept(tk_trigger)) {
        parse_expr();
        if (failed()) return;
        emit_jump(op_IFFALSE, end_list);
    }
    if (accept(tk_marked)) {
        if (tok() != tk_integer_constant) {
            raise_compile_error("integer constant expected after MARKED");
            return;
        }
        trig->mark = lex.token_int;
        next_token();
    }
    if (!expect_or(tk_do, "command")) return;
    parse_body(new_scope(scope_local, module_scope), 0, true, end_list);
}

void parse_event_handler() {
    next_token(); // past 'on'
    // Read before expect moves on to the next token, and used only once expect has confirmed that
    // it was an event.
    int32_t event = lex.token_int;
    if (!expect(tk_kv_event)) return;
    if (event_triggers[event]) {
        raise_compile_error("Event '" + lex.prev_token_text + "' redeclared");
        return;
    }
    event_triggers[event] = std::make_unique<ttrigger>();
    ttrigger* trig = event_triggers[event].get();
    trig->code_position = code_count;
    trig->source_file = lex.file_index;
    trig->source_line = lex.line_no;
    trig->module = cur_module;
    tscope* scope = new_scope(scope_local, module_scope);
    // The event fixes how many names must be given. With none, the parentheses must be left out
    // too.
    int32_t k = event_table[event].params;
    if (k > 0) {
        if (!expect(tk_lparen)) return;
        for (int32_t i = 1; i <= k; ++i) {
            if (!expect(tk_identifier)) return;
            declare_identifier(lex.prev_token_text, ident_variable, scope);
            if (failed() || (i < k && !expect(tk_comma))) return;
        }
        if (!expect(tk_rparen)) return;
    }
    if (accept(tk_marked)) {
        if (tok() != tk_integer_constant) {
            raise_compile_error("integer constant expected after MARKED");
            return;
        }
        trig->mark = lex.token_int;
        next_token();
    }
    if (!expect(tk_do)) return;
    parse_body(scope, k, false, nullptr);
}

void parse_block() {
    // Kept because the token is needed for the slot and the message. Each of the three blocks can
    // be defined once, and a filled slot is what shows a second definition.
    int32_t kind = tok();
    std::unique_ptr<ttrigger>* slot =
        kind == tk_starting ? &starting_block : (kind == tk_final ? &final_block : &campaign_block);
    if (*slot) {
        raise_compile_error(std::string("'") + token_name(kind) + "' block redefined");
        return;
    }
    next_token();
    *slot = std::make_unique<ttrigger>();
    (*slot)->code_position = code_count;
    (*slot)->source_file = lex.file_index;
    (*slot)->source_line = lex.line_no;
    (*slot)->module = cur_module;
    parse_body(new_scope(scope_local, module_scope), 0, false, nullptr);
}

} // namespace

bool parse_module(const std::string& source_name) {
    module_prefix = "$" + source_name + ":";
    cur_module = add_module_entry(module_scope);
    cur_scope = module_scope;
    // A compile that failed inside an argument can leave this set, and it would then point to a
    // use of that earlier compile.
    pending_call = nullptr;
    while (tok() != tk_end_of_file && !failed()) {
        switch (tok()) {
        case tk_starting:
        case tk_final:
        case tk_campaign: parse_block(); break;
        case tk_every:
        case tk_trigger:
        // A bare 'do' also starts a timed trigger, one with neither period nor condition.
        case tk_do: parse_trigger(); break;
        case tk_on: parse_event_handler(); break;
        case tk_function:
        case tk_var:
        case tk_export: parse_declarations(module_scope); break;
        case tk_global: raise_compile_error("'global' definition in mission module"); break;
        default: raise_compile_error("definition or trigger expected but '" + lex.token_text + "' found"); break;
        }
    }
    return !failed();
}

} // namespace korv
