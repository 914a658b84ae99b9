// Reading buildings_anim.bin: for every building kind its animated parts and,
// per facing, their frames.
#include <string>
#include <vector>

#include "core/datafile.h"
#include "world/rules/def_buildings.h"
#include "world/rules/definition_loader.h"
#include "world/rules/definition_readers.h"

namespace korv {

namespace {

// Little-endian reads that never pass the end of the data: a file shorter
// than its counts say stops loading with a definition error.
class AnimReader {
public:
    AnimReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    void Need(size_t n) {
        // pos_ never exceeds size_, so the subtraction cannot wrap; adding n to pos_ instead could
        // overflow for a large n.
        if (size_ - pos_ < n)
            RaiseDefinitionError("buildings_anim.bin ends early at byte " + std::to_string(size_),
                                 defparse::Line());
    }
    uint8_t Byte() {
        Need(1);
        return data_[pos_++];
    }
    int16_t I16() {
        Need(2);
        // Low byte first: 34 12 (hex) gives 0x1234, and FF FF gives 65535, which the final cast
        // turns into -1.
        const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return static_cast<int16_t>(v);
    }
    int32_t I32() {
        Need(4);
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | data_[pos_ + i];
        pos_ += 4;
        return static_cast<int32_t>(v);
    }
    void Copy(uint8_t* out, size_t n) {
        Need(n);
        for (size_t i = 0; i < n; ++i) out[i] = data_[pos_ + i];
        pos_ += n;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Reads one part in strict file order. Values that are read without being stored still have to be
// consumed, or the later fields would come from the wrong bytes.
std::unique_ptr<tbuildanimpart> ReadPart(AnimReader& in, int32_t& b_parts) {
    auto part = std::make_unique<tbuildanimpart>();
    in.I16();
    part->is_b = in.Byte() == 'B';
    if (part->is_b) ++b_parts;
    part->state = in.I16();
    part->value2 = in.I16();
    part->is_m = in.Byte() == 'M';
    part->is_w = in.Byte() == 'W';
    part->is_o = in.Byte() == 'O';
    in.I16();
    // A zero byte means no facing data follows, and the six lists keep their default count of 0.
    if (in.Byte() != 0) {
        for (tanimframelist& list : part->facings) {
            const int16_t c = in.I16();
            if (c > MaxAnimFrames) defparse::RangeError(c, 0, MaxAnimFrames);
            // Negative counts become 0, so no frame bytes are read for them.
            list.count = c < 1 ? 0 : c;
            list.frames.resize(static_cast<size_t>(list.count));
            for (tbuildanimframe& f : list.frames) in.Copy(f.bytes, AnimFrameSize);
        }
    }
    in.I16();
    return part;
}

} // namespace

bool ReadBuildingsAnim(const uint8_t* data, size_t size) {
    AnimReader in(data, size);
    // The size test comes first so that data under four bytes returns false instead of raising in
    // Need.
    if (size < 4 || in.I32() != 4) return false;
    const int16_t n = in.I16();
    if (n > MaxBuildings) defparse::RangeError(n, 0, MaxBuildings);
    for (int32_t k = 1; k <= n; ++k) {
        tdefbuilding& b = tdefbuildings.buildings[k];
        in.I16();
        b.anim_value = in.I16();
        b.anim_b_parts = 0;
        // Drops the parts of an earlier load, which would otherwise stay in slots above the new
        // last index.
        for (auto& p : b.anim_parts) p.reset();
        const int16_t last = in.I16();
        // The file stores the index of the last part, not a count: 2 means parts 0 to 2 and a part
        // count of 3, and -1 means none.
        if (last > MaxAnimParts - 1) defparse::RangeError(last, -1, MaxAnimParts - 1);
        for (int32_t p = 0; p <= last; ++p) b.anim_parts[p] = ReadPart(in, b.anim_b_parts);
        in.I16();
        b.anim_part_count = last < 0 ? 0 : last + 1;
    }
    return true;
}

bool LoadBuildingsAnimBin(const std::string& path) {
    const std::optional<TDataBlock> data = LoadDataFile(path);
    if (!data) return false;
    return ReadBuildingsAnim(data->data(), data->size());
}

} // namespace korv
