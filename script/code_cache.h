#pragma once
// The compiled-code cache of a mission: code.bin holds the program (variable
// counts, blocks, timed triggers, event handlers, word code, strings and the
// variable names of the three scopes), crc.bin marks it as made for this
// system by its first four bytes.
#include <cstdint>
#include <string>

namespace korv {

constexpr uint32_t kCodeCacheTag = 0x2a8c8eb6;
// The longest identifier name the compiler accepts.
constexpr int32_t kMaxIdentifierLength = 100;

// Reads a code.bin image into the program of the script machine, replacing
// the one there. Every count, code position, event number and name length
// is checked first; a damaged image raises korv::Error ("Unexpected end of
// file (SAIL_load_bin)" when it ends early) and leaves no program.
// variable_counts receives the GLOBAL, EXPORT and MODULE counts.
void SAIL_load_bin_image(const std::string& bytes, int32_t variable_counts[3]);

// The code.bin image of the program now loaded, and the crc.bin that goes
// with it.
std::string SAIL_write_bin_image(const int32_t variable_counts[3]);
std::string SAIL_crc_bin_image();

} // namespace korv
