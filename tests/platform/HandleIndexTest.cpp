// The flat handle table against a plain map, through long runs of inserts and removals that
// wrap around the table and force it to grow: every lookup must agree.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "platform/physics/HandleIndex.hpp"

TEST(HandleIndex, AgreesWithAMapThroughInsertsRemovalsAndGrowth) {
    std::mt19937 rng(11);
    int values[4] = {};
    for (std::uint32_t range : {40u, 300u, 5000u}) {  // few handles: long probe runs; many: growth
        ef::HandleIndex<int> index;
        std::unordered_map<std::uint32_t, int*> reference;
        std::uniform_int_distribution<std::uint32_t> pick(1, range);
        for (int step = 0; step < 20000; ++step) {
            const std::uint32_t h = pick(rng);
            if (rng() % 3 == 0) {
                index.erase(h);
                reference.erase(h);
            } else {
                int* v = &values[rng() % 4];
                index.insert(h, v);
                reference[h] = v;
            }
            const std::uint32_t probe = pick(rng);
            const auto it = reference.find(probe);
            ASSERT_EQ(index.find(probe), it == reference.end() ? nullptr : it->second)
                << "range " << range << " step " << step;
        }
        ASSERT_EQ(index.size(), reference.size());
        for (const auto& [h, v] : reference) ASSERT_EQ(index.find(h), v);
    }
    ef::HandleIndex<int> empty;
    EXPECT_EQ(empty.find(1), nullptr);
    empty.erase(1);
    EXPECT_EQ(empty.find(0), nullptr);
}
