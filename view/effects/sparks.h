#pragma once
// Sparks over the ground: contamination sparks around contaminating impacts
// and time-lapser sparks over hexes in a time-lapse field, each a packed
// list of up to 300. Each tick the sparks age and new ones are spread over
// the hexes the viewer sees, one hex every few hundred or thousand. Only the
// time-lapser sparks are saved.
#include <cstdint>
#include <string>

namespace korv {

constexpr int32_t kMaxSparks = 300;

struct TSpark {
    int32_t x = 0, y = 0;     // map pixel
    int32_t col = 0, row = 0;
    int32_t set = 0;          // 8-bit
    int32_t countdown = 0;    // 8-bit
};

void TickSibCont();
void DrawSibCont();
void ClearSibCont();
int32_t SibContCount();
const TSpark& GetSibCont(int32_t n);

void TickLapserAnims();
void DrawLapserAnims();
void ClearLapserAnims();
int32_t LapserAnimCount();
void GetLapserAnim(int32_t n, int32_t& x, int32_t& y, int32_t& countdown, int32_t& set);
// A saved spark: checked (set among the loaded ones, countdown 0-255), then
// appended unless 300 exist. False with why for a bad record.
bool RestoreLapserAnim(int32_t x, int32_t y, int32_t set, int32_t countdown, std::string& why);

// The hex of spread index b on the current map: false when b is past the
// last row; on_map tells whether the hex lies on the map.
bool SparkHex(int32_t b, int32_t& col, int32_t& row, bool& on_map);

} // namespace korv
