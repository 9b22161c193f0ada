// Numbers from the command line, scripts and recordings are finite and in range, and a refusal
// names what it refused; a script's unknown key is an error on its line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Cli.hpp"
#include "app/RunRecording.hpp"
#include "app/ScriptPlayer.hpp"

namespace {

const std::string kHeader =
    R"({"emberfallRecording":1,"seed":1,"scene":0,"frameSeconds":0.016666666666666666})"
    "\n";

}  // namespace

TEST(InputLimits, CommandLineNumbersOutOfRangeAreRefusedByValue) {
    // Several of these pass a plain C conversion: strtod accepts "inf", "nan", "0x10" and a
    // leading space, and turns 1e400 into infinity. Refusing them takes checks beyond "did it
    // convert".
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds", "inf"},
        {"--seconds", "-1"},
        {"--seconds", "nan"},
        {"--seconds", "1e400"},
        {"--seconds", "0x10"},
        {"--seconds", " 5"},
        {"--soak", "inf"},
        {"--soak", "-3"},
        {"--size", "0x0"},
        {"--size", "99999x720"},
        {"--bench-frames", "99999999999"},
        {"--lives", "-2"},
        {"--seed", "-1"},
        {"--data-dir", ""},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const CliResult r = parseCli(args);
        ASSERT_NE(r.error, "");
        EXPECT_EQ(r.error.rfind(args[0], 0), 0u) << r.error;
        // An empty value leaves no text to look for in the message, so there just the flag name is
        // checked.
        if (!args[1].empty()) {
            EXPECT_NE(r.error.find("\"" + args[1] + "\""), std::string::npos) << r.error;
        }
    }
    // Ordinary values for the same flags must still pass, so the limits cannot be tightened
    // without notice.
    const CliResult fine = parseCli({"--seconds", "0.5", "--soak", "3600", "--size", "320x240"});
    EXPECT_EQ(fine.error, "");
    EXPECT_DOUBLE_EQ(fine.options.seconds, 0.5);
}

TEST(InputLimits, ScriptKeysAndNumbersAreCheckedOnTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{\"at\": 1, \"press\": \"playButton\", \"secnds\": 2}\n", "line 1: unknown key \"secnds\""},
        {"{\"at\": 1, \"quit\": true}\n{\"at\": 2, \"tap\": [1, 2], \"seconds\": 1}\n",
         "line 2: unknown key \"seconds\" in a tap step"},
        {"\n{\"at\": 3, \"pres\": \"playButton\"}\n", "line 2: exactly one of press, tap"},
        {"{\"at\": 1e300, \"quit\": true}\n", "line 1: \"at\""},
        {"{\"at\": 1, \"screenshot\": \"a.png\", \"within\": 1e300}\n", "line 1: \"within\""},
        {"{\"at\": 1, \"screenshot\": \"a.png\", \"after\": -1}\n", "line 1: \"after\""},
        {"{\"at\": 1, \"drag\": [[0, 0], [1, 1]], \"seconds\": 7200}\n", "line 1: \"seconds\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScriptParse p = parseScript(c.text);
        EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
        EXPECT_TRUE(p.steps.empty());
    }
}

TEST(InputLimits, RecordingsWithImpossibleCountsAreRefused) {
    // The values probe different number types: a floating 9e18, an integer that still fits 64
    // signed bits, the largest unsigned 64-bit value, which would turn into -1 if cast to signed,
    // and a frame number too big for either.
    const std::vector<std::string> ends = {
        R"({"frames": 9e18})",
        R"({"frames": 9000000000000000000})",
        R"({"frames": 18446744073709551615})",
        R"({"frames": -1})",
        R"({"frame": 99999999999999999999, "input": "backDown"})"
        "\n"
        R"({"frames": 10})",
    };
    for (const std::string& end : ends) {
        SCOPED_TRACE(end);
        std::string error;
        EXPECT_FALSE(RunRecording::parse(kHeader + end + "\n", error));
        EXPECT_NE(error.find("line "), std::string::npos) << error;
    }
    std::string error;
    // 4294967297 is 2^32 + 1, so cutting it to 32 bits would give scene 1 and hide the error.
    // 1e-300 is positive, so a check for "above zero" alone would let it through.
    for (const char* header :
         {R"({"emberfallRecording":1,"seed":1,"scene":4294967297,"frameSeconds":0.0166})",
          R"({"emberfallRecording":1,"seed":1,"scene":0,"frameSeconds":1e-300})"}) {
        SCOPED_TRACE(header);
        EXPECT_FALSE(RunRecording::parse(std::string(header) + "\n{\"frames\": 1}\n", error));
    }
    // 10800 frames of 1/60 s are three minutes, a length that must still be accepted.
    const auto fine = RunRecording::parse(kHeader + R"({"frames": 10800})"
                                                    "\n",
                                          error);
    ASSERT_TRUE(fine) << error;
    EXPECT_EQ(fine->frames, 10800);
}
