#pragma once
// The script side of command lines: a mission script orders units the way a
// player does, by composing one command line and handing it to the local
// script queue, from which the command interpreter makes the orders. Every
// number field of a line is four digits wide, so a number outside 0..9999
// is refused instead of being written wider than the reader takes it.
#include <cstdint>
#include <string>

#include "script/value.h"

namespace korv {

// The most units one script line may name; one more empties the list.
constexpr int32_t kMaxScriptCommandUnits = 42;
// The largest number a four-digit field holds.
constexpr int32_t kMaxCommandNumber = 9999;

// The unit list of a line: the count field, ":" and the accepted numbers
// (elements whose integer value lies in 0..2000) joined by ",". Empty for an
// empty list and for more than 42 accepted elements.
std::string ScriptUnitListText(const tvar& units);

// One script command line being composed: the tail's number fields are
// collected and checked, the line posted once at the end.
class TScriptLine {
public:
    explicit TScriptLine(uint8_t command) : command_(command) {}
    // Appends literal text to the tail.
    TScriptLine& Text(const char* text);
    // Appends one four-digit number field; a number outside 0..9999 marks
    // the line refused.
    TScriptLine& Num(int32_t value);
    // " to:" x "," y " ".
    TScriptLine& Hex(int32_t x, int32_t y);
    // " unit:" u " ".
    TScriptLine& Unit(int32_t u);
    // field text, value, " ".
    TScriptLine& Field(const char* field, int32_t value);

    bool NumbersValid() const { return valid_; }
    // Stamps the line with the game tick and the mode of `com_queue`, cuts it
    // to 255 characters and queues it. A refused number is reported as a
    // run-time fault of the calling thread and nothing is posted; an empty
    // unit text posts nothing. True when a line was posted.
    bool Post(const std::string& unit_text) const;

private:
    uint8_t command_;
    std::string tail_;
    bool valid_ = true;
};

// The run-time fault of a number that does not fit its field.
void ReportCommandNumberFault();
// The hex check of the commands with a target hex: false, with the fault
// "Command to invalid hex!", when (x, y) lies outside the map.
bool CheckCommandHex(int32_t x, int32_t y);

} // namespace korv
