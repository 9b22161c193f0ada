// Every committed fuzz seed and every input a fuzz run found breaking a reader
// (tests/fuzz/regressions/<target>/) goes through the same target body under the normal build.
#include <gtest/gtest.h>

#include <stdexcept>

#include "fuzz/FuzzTargets.hpp"
#include "platform/device/Device.hpp"
#include "platform/storage/FileAccess.hpp"

namespace {

using Body = int (*)(const std::uint8_t*, std::size_t);

struct Target {
    // Also the folder name under tests/fuzz/corpus and tests/fuzz/regressions, so renaming one
    // means renaming the other.
    const char* name;
    Body body;
};

const Target kTargets[] = {{"prefs_file", fuzz::preferencesFile}, {"asset_bundle", fuzz::assetBundle},
                           {"script_reader", fuzz::scriptReader}, {"catalogue", fuzz::catalogue},
                           {"escape_url", fuzz::escapeUrl},       {"settings_file", fuzz::settingsFile}};

// Takes the seeds first, then the regression inputs. A folder that does not exist sets `ec` and
// adds nothing, so a target with no regressions yet is fine.
std::vector<std::filesystem::path> inputsOf(const std::string& target) {
    const std::filesystem::path root = std::filesystem::path(EMBERFALL_SOURCE_DIR) / "tests" / "fuzz";
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    // Files in the corpus folder without the "seed-" prefix are left out, so what runs does not
    // depend on them.
    for (const auto& e : std::filesystem::directory_iterator(root / "corpus" / target, ec))
        if (e.path().filename().string().starts_with("seed-")) out.push_back(e.path());
    for (const auto& e : std::filesystem::directory_iterator(root / "regressions" / target, ec))
        out.push_back(e.path());
    // Directory order is unspecified; sorting makes each run go through the inputs in the same
    // order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(FuzzRegressions, EverySeedAndFoundInputKeepsItsPromises) {
    // Throwing carries a broken promise out of the target body to the catch below, which names the
    // file and lets the remaining inputs run.
    fuzz::onBrokenPromise = [](const char* what) { throw std::runtime_error(what); };
    const bool logWas = ef::Log::enabled();
    ef::Log::setEnabled(false);
    for (const Target& t : kTargets) {
        const auto inputs = inputsOf(t.name);
        EXPECT_FALSE(inputs.empty()) << t.name << " has no seeds";
        for (const auto& file : inputs) {
            const auto bytes = ef::FileAccess::readBytes(file);
            ASSERT_TRUE(bytes) << file;
            try {
                t.body(bytes->data(), bytes->size());
            } catch (const std::exception& e) {
                ADD_FAILURE() << t.name << ": " << file.filename() << ": " << e.what();
            }
        }
    }
    // These settings outlive the test, so they are put back for whatever runs next in the process.
    fuzz::onBrokenPromise = nullptr;
    ef::Device::overrideModel(std::nullopt);
    ef::Device::overrideOperatingSystem(std::nullopt);
    ef::Log::setEnabled(logWas);
}
