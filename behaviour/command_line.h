#pragma once
// The command line: one command of a player, a script or the network as a
// short text of at most 255 bytes, and the reader that takes its fields.
//
// Every number field has a fixed width of decimal digits. The tick at the
// start of a line and in a synchronisation report is the exception: writers
// pad it to at least 6 digits, and the reader takes the digits up to the
// first non-digit, at most 10, so that ticks past 999999 keep every later
// field in its place and lines of shorter ticks stay byte for byte the same.
#include <cstdint>
#include <string>
#include <string_view>

namespace korv {

constexpr int32_t kCommandLineMax = 255;
// The command letter that buries a dead body of the sender's side (the one
// unit listed): the interface writes it, the interpreter removes the body.
constexpr uint8_t kCommandBury = '$';

struct tcommandstring {
    uint8_t length = 0;
    char text[kCommandLineMax] = {};

    // The text, cut to 255 bytes.
    static tcommandstring From(std::string_view s);
    std::string_view View() const { return {text, length}; }
    std::string Str() const { return std::string(text, length); }
};

// Reads a line from its start. Reading past the end of the line fails the
// reader: the read gives 0 and every later read fails too, so a caller reads
// all of a layout and then tests ok() once.
class TCommandReader {
public:
    explicit TCommandReader(const tcommandstring& line) : line_(line) {}

    // `width` characters as value * 10 + (code - 48) each; the characters
    // are not tested to be digits (a writer only ever puts digits there).
    int32_t ReadDecimalField(int32_t width);
    int32_t ReadDecimal4() { return ReadDecimalField(4); }
    // One character, as its unsigned code.
    uint8_t ReadCommandChar();
    void Skip(int32_t n);
    // The tick: 1 to 10 digits up to the first non-digit. Fails without a digit.
    int64_t ReadTick();
    // `width` characters that must all be digits; fails on any other.
    int64_t ReadDigits(int32_t width);

    bool ok() const { return ok_; }
    // The running position, counted from 1 as the line's characters are.
    int32_t Position() const { return pos_ + 1; }
    bool AtEnd() const { return pos_ >= line_.length; }

private:
    // Whether `width` more characters are left; fails the reader when not.
    bool Room(int32_t width);

    const tcommandstring& line_;
    int32_t pos_ = 0;
    bool ok_ = true;
};

} // namespace korv
