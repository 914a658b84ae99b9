#include "frontend/shutdown_stages.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace korv {
namespace {

TEST(ShutdownStages, AFailingStepMarksTheTextAndSkipsTheRestOfItsStage) {
    // Stage one: a, then x (failing when asked), then b; stage two: y (failing when asked), then c.
    const struct {
        bool failOne, failTwo;
        const char* text;
        const char* ran;
    } cases[] = {
        {false, false, "crash", "axbyc"},
        {true, false, "[!] crash", "ayc"},
        {false, true, "[!] crash", "axb"},
        {true, true, "[!] [!] crash", "a"},
    };
    for (const auto& c : cases) {
        std::string text = "crash", ran;
        const auto step = [&ran](char name, bool fail) -> TShutdownStep {
            return [&ran, name, fail] {
                if (fail) throw Error("stage failed");
                ran += name;
            };
        };
        RunShutdownStage(text, {step('a', false), step('x', c.failOne), step('b', false)});
        RunShutdownStage(text, {step('y', c.failTwo), step('c', false)});
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(ran, c.ran);
    }
}

} // namespace
} // namespace korv
