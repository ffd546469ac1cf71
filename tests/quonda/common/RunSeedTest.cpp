#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "quonda/common/Random.h"
#include "quonda/common/RunSeed.h"
#include "quonda/common/Utils.h"
#include "quonda/eventscript/Math.h"

using quonda::common::Random;
using quonda::common::RunSeed;
using quonda::common::Utils;

namespace {

// What a run draws from the scripts' sources after starting with the seed: Math.random,
// the general source and two generators made without a seed, interleaved as a script might.
std::vector<double> drawsOfARun(std::optional<uint64_t> seed) {
    RunSeed::set(seed);
    std::vector<double> draws;
    for (int i = 0; i < 3; ++i) {
        draws.push_back(quonda::eventscript::Math::random());
        draws.push_back(Utils::generalRandom());
        draws.push_back(Random::create()->nextFloat());
    }
    RunSeed::set(std::nullopt);
    return draws;
}

TEST(RunSeedTest, TwoRunsWithOneSeedDrawTheSameValues) {
    const std::vector<double> first = drawsOfARun(4294967295u);
    EXPECT_EQ(drawsOfARun(4294967295u), first);
    EXPECT_NE(drawsOfARun(7), first);
    // Unseeded, generators made within the same second start alike; seeded, each differs.
    EXPECT_NE(first[2], first[5]);
    EXPECT_NE(first[5], first[8]);
    for (double d : first) {
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
}

TEST(RunSeedTest, EachSourceKeepsItsOwnStream) {
    // Math.random drawn alone gives what it gave among the other sources' draws.
    RunSeed::set(11);
    const double a = quonda::eventscript::Math::random(), b = quonda::eventscript::Math::random();
    RunSeed::set(11);
    (void)Utils::generalRandom();
    (void)Random::create();
    EXPECT_EQ(quonda::eventscript::Math::random(), a);
    (void)Utils::generalRandom();
    EXPECT_EQ(quonda::eventscript::Math::random(), b);
    RunSeed::set(std::nullopt);
    EXPECT_FALSE(RunSeed::draw(RunSeed::Source::Math));
}

}  // namespace
