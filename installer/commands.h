#pragma once
// The script's command objects and the table of the 32 commands. A command's
// number is its position in the table (1-based); compiled scripts store the
// numbers, so the order is part of the format.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korv::setup {

constexpr int32_t kCommandCount = 32;

// Group kinds: what a command's payload group is.
enum : uint8_t { kGroupNone = 0, kGroupFiles = 1, kGroupUpdate = 2 };

// What the table says of one command.
struct TCommandSpec {
    const char* Keyword;
    uint8_t Kind;
    bool CompileOnly;
    // Parameters a compiled line of the command carries at least (the group
    // number that compilation appends included).
    int32_t MinParams;
    // Parameters that hold a jump target (a line index), -1 for none.
    int32_t Jump[2];
};

// The spec of command number 1..32; nullptr for any other number.
const TCommandSpec* CommandSpec(int32_t number);

class TCommandClass {
public:
    explicit TCommandClass(int32_t number);
    virtual ~TCommandClass() = default;
    // Build-time work; nothing in the installer.
    virtual void Compile(int32_t line) { (void)line; }
    // Runs the command of the compiled line with that index.
    virtual void Execute(int32_t line) { (void)line; }
    virtual uint8_t GroupKind() const { return Kind; }

    std::string Keyword;
    uint8_t CompileOnly = 0;
    uint8_t Kind = kGroupNone;
    int32_t Number = 0;
};

// The command table of the program, filled once by RegisterCommands.
class TCommandList {
public:
    // Appends and returns the 0-based index.
    int32_t Add(std::unique_ptr<TCommandClass> command);
    void Clear() { items_.clear(); }
    size_t Count() const { return items_.size(); }
    // The command of that number (1-based); nullptr when there is none.
    TCommandClass* ByNumber(int32_t number) const;
    // Puts another object at a number (tests install recording commands).
    void Replace(int32_t number, std::unique_ptr<TCommandClass> command);

private:
    std::vector<std::unique_ptr<TCommandClass>> items_;
};

TCommandList& CommandList();
// Clears the table and adds one object of each command in table order.
void RegisterCommands();

} // namespace korv::setup
