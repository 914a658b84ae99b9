// nodes.bin: the graphic hexes of a map beside its game-state stream, eight
// bytes a node, rows in order.
#include <algorithm>
#include <cstring>
#include <fstream>

#include "core/datafile.h"
#include "core/pakpath.h"
#include "core/savestream.h"
#include "session/stream/game_state_file.h"
#include "world/map/preprocess.h"

namespace korv::session {

namespace {
// The array holds 13 bytes because of the literal's closing zero. Only the 12 counted by
// kSignatureLength are written and compared, so a changed signature needs a changed length as
// well.
constexpr char kSignature[] = "VySvOdT1T2Oj";
constexpr size_t kSignatureLength = 12;
// Two bytes of signature length, 12 of signature and two 16-bit row numbers give 18, the offset of
// the first node.
constexpr size_t kHeader = 2 + kSignatureLength + 4;

// Low byte first and only the low 16 bits: 300 (0x012C) is stored as 2C 01.
void PutU16(std::vector<uint8_t>& out, int32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Does no bounds check, so at + 1 must lie inside the buffer; ReadNodesBytes compares the size
// with kHeader before its first call.
int32_t GetU16(const std::vector<uint8_t>& in, size_t at) { return in[at] | (in[at + 1] << 8); }

// The first eight bytes of a node: height, shade, tint, grass, growth,
// ground flags and the 16-bit map value.
void NodeBytes(const tgraphichex& n, uint8_t* out) {
    out[0] = n.height;
    out[1] = static_cast<uint8_t>(n.shade);
    out[2] = static_cast<uint8_t>(n.tint);
    out[3] = n.grass;
    out[4] = n.growth;
    out[5] = n.ground_flags;
    out[6] = static_cast<uint8_t>(n.map_value & 0xFF);
    out[7] = static_cast<uint8_t>((n.map_value >> 8) & 0xFF);
}

// The drawn copies are set together with their sources so that both start out equal. Bit 0 of the
// ground flags is dropped on the way in. Shade and tint are signed: a stored FF becomes -1.
void SetNode(tgraphichex& n, const uint8_t* in) {
    n.height = in[0];
    n.shade = static_cast<int8_t>(in[1]);
    n.tint = static_cast<int8_t>(in[2]);
    n.grass = n.drawn_grass = in[3];
    n.growth = n.drawn_growth = in[4];
    n.ground_flags = n.drawn_flags = static_cast<uint8_t>(in[5] & 0xFE);
    n.map_value = static_cast<int16_t>(in[6] | (in[7] << 8));
}

[[noreturn]] void NodesError(const std::string& what) { throw SaveLoadError("nodes.bin: " + what); }
} // namespace

std::vector<uint8_t> MakeNodesBytes() {
    std::vector<uint8_t> out;
    PutU16(out, kSignatureLength);
    out.insert(out.end(), kSignature, kSignature + kSignatureLength);
    const tmapgrid* m = CurrentMap;
    const int32_t first = m != nullptr ? m->first_node_row : 0;
    const int32_t last = m != nullptr ? m->last_node_row : -1;
    PutU16(out, first);
    PutU16(out, last);
    // Rows differ in width and no column numbers are stored, so a reader can split the bytes into
    // rows only with a map that has the same row limits.
    for (int32_t gy = first; gy <= last; ++gy) {
        for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx) {
            uint8_t b[8];
            NodeBytes(m->node_rows[gy][gx], b);
            out.insert(out.end(), b, b + 8);
        }
    }
    return out;
}

void WriteNodesFile(const std::string& folder) {
    const std::string path = DiskPath(ResolveDataPath(folder + "nodes.bin"));
    // Built before the file is opened, since opening with trunc empties an existing one.
    const std::vector<uint8_t> bytes = MakeNodesBytes();
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw Error("Cannot create file " + path);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw Error("Cannot write to file. Disk full ?");
}

bool ReadNodesBytes(const std::vector<uint8_t>& in) {
    // False means the bytes are not in this format, while a matching signature followed by
    // contents that do not fit throws. The size test stands first because the other two read the
    // header.
    if (in.size() < kHeader || GetU16(in, 0) != static_cast<int32_t>(kSignatureLength) ||
        std::memcmp(in.data() + 2, kSignature, kSignatureLength) != 0)
        return false;
    tmapgrid* m = CurrentMap;
    if (m == nullptr) NodesError("no map to take the nodes");
    const int32_t first = GetU16(in, 2 + kSignatureLength);
    const int32_t last = GetU16(in, 4 + kSignatureLength);
    size_t need = kHeader;
    if (last >= first) {
        // Must precede the sum below, which uses these row numbers as indexes into the map's row
        // limits.
        if (first < m->first_node_row || last > m->last_node_row) NodesError("rows outside the map");
        for (int32_t gy = first; gy <= last; ++gy)
            need += 8 * static_cast<size_t>(std::max(0, m->node_row_last[gy] - m->node_row_first[gy] + 1));
    }
    // Checked before a node is changed, so a refused file leaves the map as it was and the loop
    // below needs no bounds test. One row with columns 0 to 4 needs 18 + 5 * 8 = 58 bytes.
    if (in.size() != need) NodesError("length does not fit the map");
    size_t at = kHeader;
    for (int32_t gy = first; gy <= last; ++gy) {
        for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx, at += 8)
            SetNode(m->node_rows[gy][gx], in.data() + at);
    }
    // ReadMainDefinitions sets old_scale, so it has to run before this. The call waits until all
    // heights are stored.
    if (StreamExtras().old_scale) ComputeCornerHeights();
    return true;
}

bool ReadNodesFile(const std::string& path) {
    const auto block = ReadDataFile(path);
    if (!block) return false;
    return ReadNodesBytes(*block);
}

} // namespace korv::session
