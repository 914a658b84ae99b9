#pragma once
// The sample face set in memory as the face data (and a data source for
// gallery files), with the shared types and galleries freed after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/datafile.h"
#include "core/random.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "tools/face_art.h"
#include "world/faces/face_gallery.h"
#include "world/faces/face_type.h"

namespace korv::test {

class FaceData : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& [name, bytes] : DrawSampleFaces()) faces_.Put(name, bytes);
        SetDataSources({&data_}, {&faces_});
        SeedRandomStreams(2024);
    }
    void TearDown() override {
        FreeGalleries();
        FreeFaceTypes();
        SetDataSources({}, {});
    }
    // Replaces or adds one face data file.
    void PutFace(const std::string& name, const std::string& text) {
        faces_.Put(name, TDataBlock(text.begin(), text.end()));
    }
    void PutData(const std::string& name, const std::string& text) {
        data_.Put(name, TDataBlock(text.begin(), text.end()));
    }
    static void MaybeWritePng(const tlayer* l, const std::string& name) {
        if (const char* dir = std::getenv("KORV_GOLDEN_PNG_DIR")) {
            EXPECT_TRUE(WriteLayerPNG(l, std::string(dir) + "/" + name + ".png"));
        }
    }
    TMemoryDataSource faces_, data_;
};

// A random source that always gives the same fraction of its range.
class TFixedRandom : public TFaceRandom {
public:
    explicit TFixedRandom(double fraction) : fraction_(fraction) {}
    int32_t Draw(TRandomStream stream, int32_t n) override {
        streams.push_back(stream);
        if (n <= 0) return 0;
        const auto r = static_cast<int32_t>(fraction_ * n);
        return r >= n ? n - 1 : r;
    }
    std::vector<TRandomStream> streams;

private:
    double fraction_;
};

} // namespace korv::test
