/*
 * Checks the number and text conversions that use a dot whatever locale the process runs in.
 * FloatToStrDot writes the text, StrToFloatDot reads it strictly, and StrToFloatLoose turns
 * version texts into comparable numbers. The last test puts comma locales in force for both C++
 * and C, repeats the conversions and then restores the process state.
 */
#include "core/decimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>
#include <unistd.h>

#include "platform/error.h"

namespace korv {
namespace {

// Values are rounded to 15 significant digits before the form is chosen: 9.9999999999999999e14
// rounds up to 1e15 and so is written with an exponent. Plain notation covers 0.00001 up to below
// 1e15, and a whole number still gets ".0".
TEST(FloatToStrDot, GeneralFormWithADot) {
    struct Case {
        long double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"}, {2, "2.0"}, {0, "0.0"}, {-3, "-3.0"}, {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"}, {123456.75, "123456.75"}, {-0.25, "-0.25"}, {0.00001, "0.00001"},
        {999999999999999.0, "999999999999999.0"}, {1e15, "1.0E15"}, {1.5e20, "1.5E20"}, {0.000001, "1.0E-6"},
        {-2.5e-7, "-2.5E-7"}, {9.9999999999999999e14L, "1.0E15"}, {100, "100.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStrDot(c.value), c.text) << double(c.value);
    EXPECT_EQ(FloatToStrDot(NAN), "NAN");
    EXPECT_EQ(FloatToStrDot(-INFINITY), "-INF");
}

// Too small a number becomes 0, but too large a one is refused: "1e-99999" reads as 0 and
// "1e99999" raises, while "0e99999" is still 0.
TEST(StrToFloatDot, ReadsTheDotFormAndRefusesTheRest) {
    struct Case {
        const char* text;
        long double value;
    } good[] = {
        {"0.5", 0.5L}, {"2", 2}, {"-3.25", -3.25L}, {"+7", 7}, {"  1.5  ", 1.5L}, {".5", 0.5L}, {"5.", 5},
        {"1E3", 1000}, {"1.0E-6", 1e-6L}, {"2.5e+2", 250}, {"0", 0}, {"1e-99999", 0}, {"0e99999", 0},
    };
    for (const auto& c : good) EXPECT_EQ(StrToFloatDot(c.text), c.value) << c.text;
    for (const char* bad : {"", " ", "1,5", "1.2.3", "abc", "1e", "1e+", "--1", "0x10", "1 2", "NAN", "INF", ".",
                            "1e99999", "1.0E15.0"}) {
        try {
            StrToFloatDot(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + bad + "' is not a valid floating point value");
        }
    }
}

TEST(StrToFloatDot, ReadsBackWhatFloatToStrDotWrites) {
    for (long double v : {0.1L, 1.0L / 7, 12345.678L, 1e15L, 3.5e-9L, -8.25e300L, 1e-300L}) {
        const long double back = StrToFloatDot(FloatToStrDot(v));
        // Fifteen digits can be off by about 5 in 1e15 of the value, so the ratio is compared with
        // a margin of 1e-14 instead of exactly.
        EXPECT_NEAR(double(back / v), 1.0, 1e-14) << double(v);
    }
}

// Digits before the first dot stay, and other characters there become their character codes: "v2"
// gives 118 and 2, so 1182. After the dot every character becomes its code: "1.2b" gives 50 and
// 98, so 1.5098, and a second dot gives 46. Hence "1.10" (1.4948) sorts below "1.9" (1.57).
TEST(StrToFloatLoose, VersionTexts) {
    struct Case {
        const char* text;
        long double value;
    } cases[] = {
        {"1.2b", StrToFloatDot("1.5098")}, {"1.10", StrToFloatDot("1.4948")}, {"1.9", StrToFloatDot("1.57")},
        {"", 0}, {"3", 3}, {"v2", 1182}, {"1.2.3", StrToFloatDot("1.504651")},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToFloatLoose(c.text), c.value) << c.text;
    EXPECT_LT(StrToFloatLoose("1.10"), StrToFloatLoose("1.9"));
    EXPECT_THROW(StrToFloatLoose("."), Error);
}

// A C++ locale whose decimal separator is a comma.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    // do_grouping keeps its empty default, so this separator is not inserted into numbers; the
    // decimal comma is what takes effect.
    char do_thousands_sep() const override { return '.'; }
};

// Finds or builds (in dir) a C locale with "," as decimal separator; empty
// when the machine can do neither.
std::string CommaLocaleName(const std::filesystem::path& dir) {
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "cs_CZ.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            const bool comma = std::localeconv()->decimal_point[0] == ',';
            // setlocale changes the whole process, so the probe is undone before the name is
            // returned or the next one tried.
            std::setlocale(LC_NUMERIC, "C");
            if (comma) return name;
        }
    }
    // Compile our own small locale with localedef, where the machine has it.
    std::filesystem::create_directories(dir);
    // Our own character map, so that only localedef itself is needed.
    const std::string data = KORV_TEST_DATA_DIR;
    const std::string cmd = "localedef -c -i '" + data + "/comma_locale.src' -f '" + data + "/ascii.charmap' '" +
                            (dir / "korv_comma").string() + "' >/dev/null 2>&1";
    // The command's own exit status is not relied on; the compiled LC_NUMERIC file decides whether
    // the locale exists.
    if (std::system(cmd.c_str()) == -1 || !std::filesystem::exists(dir / "korv_comma" / "LC_NUMERIC")) return "";
    ::setenv("LOCPATH", dir.c_str(), 1);
    return "korv_comma";
}

TEST(DecimalSeparator, ConversionsIgnoreTheProcessLocale) {
    // The locale object owns the new facet and deletes it. A locale built from a facet has no
    // name, so making it global leaves the C locale alone, which is why setlocale is called
    // separately below.
    const std::locale oldGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const auto dir = std::filesystem::temp_directory_path() / ("korv_locale_" + std::to_string(::getpid()));
    const std::string name = CommaLocaleName(dir);
    const bool haveC = !name.empty() && std::setlocale(LC_ALL, name.c_str()) != nullptr;
    if (haveC) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        EXPECT_STREQ(buf, "1,5"); // the locale is really in force
    }
    EXPECT_EQ(FloatToStrDot(1234.5), "1234.5");
    EXPECT_EQ(FloatToStrDot(2), "2.0");
    EXPECT_EQ(FloatToStrDot(1.5e20), "1.5E20");
    EXPECT_EQ(StrToFloatDot("0.25"), 0.25L);
    EXPECT_THROW(StrToFloatDot("0,25"), Error);
    EXPECT_EQ(StrToFloatLoose("1.2b"), StrToFloatDot("1.5098"));
    SetDotDecimalSeparator(); // and the start-up puts "." back for everyone else
    EXPECT_EQ(std::localeconv()->decimal_point[0], '.');
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), '.');
    std::setlocale(LC_ALL, "C");
    std::locale::global(oldGlobal);
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
    // The skip comes last because it returns from the test: the checks and the clean-up above must
    // run on machines without such a C locale too.
    if (!haveC) GTEST_SKIP() << "no C locale with a decimal comma on this machine; checked the C++ locale only";
}

} // namespace
} // namespace korv
