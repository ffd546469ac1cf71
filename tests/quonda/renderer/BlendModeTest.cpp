/*
 * Pins the shared blend presets to their exact factors and checks that a preset's name parses back
 * to the very same object. A table drives the first test; the others cover unknown names, edits
 * seen through another holder, and instances without a name. The presets live as long as the
 * process, so a test that alters one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <array>

#include "quonda/renderer/BlendMode.h"

namespace quonda::renderer {
namespace {

struct Preset {
    // Yields a reference to the stored handle, which is why a preset can be replaced by assigning
    // to the call.
    rt::Ref<BlendMode>& (*get)();
    const char* name;
    std::array<int32_t, 6> values;  // src, dst, src alpha, dst alpha, op, alpha op
};

// ADD, MAX and MIN share all four factors and differ only in the last two values, so those must be
// compared as well.
const Preset kPresets[] = {
    {&BlendMode::NONE, "none", {1, 2, 1, 2, 0, 0}},
    {&BlendMode::ALPHA, "alpha", {3, 5, 1, 5, 0, 0}},
    {&BlendMode::PREMULTIPLIED_ALPHA, "premultiplied_alpha", {1, 5, 1, 5, 0, 0}},
    {&BlendMode::ADD, "add", {1, 1, 1, 1, 0, 0}},
    {&BlendMode::MULTIPLY, "multiply", {8, 5, 4, 5, 0, 0}},
    {&BlendMode::SCREEN, "screen", {1, 9, 1, 5, 0, 0}},
    {&BlendMode::INVERT, "invert", {10, 5, 1, 5, 0, 0}},
    {&BlendMode::INV_ALPHA, "inv_alpha", {5, 3, 1, 2, 0, 0}},
    {&BlendMode::MAX, "max", {1, 1, 1, 1, 4, 4}},
    {&BlendMode::MIN, "min", {1, 1, 1, 1, 3, 3}},
};

TEST(BlendMode, PresetsNamesAndParseRoundTrip) {
    for (const Preset& p : kPresets) {
        const BlendMode& m = *p.get();
        const std::array<int32_t, 6> actual = {m.src_factor, m.dst_factor, m.src_alpha, m.dst_alpha, m.op, m.alpha_op};
        EXPECT_EQ(actual, p.values) << p.name;
        EXPECT_EQ(m.toString().str(), p.name);
        // Compares addresses: an equal copy from parse would fail.
        EXPECT_EQ(BlendMode::parse(m.toString()).get(), p.get().get()) << p.name;
    }
}

TEST(BlendMode, ParseFallsBackToPremultiplied) {
    const auto premultiplied = BlendMode::PREMULTIPLIED_ALPHA().get();
    EXPECT_EQ(BlendMode::parse(rt::String()).get(), premultiplied);
    EXPECT_EQ(BlendMode::parse(rt::String("")).get(), premultiplied);
    // Matching is exact, so a capital letter or a trailing space already leads to the fallback.
    EXPECT_EQ(BlendMode::parse(rt::String("Alpha")).get(), premultiplied);
    EXPECT_EQ(BlendMode::parse(rt::String("alpha ")).get(), premultiplied);
}

TEST(BlendMode, PresetsAreSharedMutableInstances) {
    // A change through any holder shows for every user of the preset.
    rt::Ref<BlendMode> held = BlendMode::parse(rt::String("add"));
    held->op = 1;
    EXPECT_EQ(BlendMode::ADD()->op, 1);
    // Undone because the table above expects 0 here for add.
    held->op = 0;

    // A replaced preset: names and parsing follow the new object, the old one is nameless.
    const rt::Ref<BlendMode> saved = BlendMode::ALPHA();
    auto replacement = rt::make<BlendMode>(3, 5, 1, 5);
    BlendMode::ALPHA() = replacement;
    EXPECT_EQ(replacement->toString().str(), "alpha");
    EXPECT_TRUE(saved->toString().isNull());
    EXPECT_EQ(BlendMode::parse(rt::String("alpha")).get(), replacement.get());
    BlendMode::ALPHA() = saved;
}

TEST(BlendMode, OnlyPresetsHaveNames) {
    // The factors equal those of the alpha preset, yet there is no name: naming goes by identity,
    // not by value.
    auto m = rt::make<BlendMode>(3, 5, 1, 5);
    EXPECT_EQ(m->op, 0);
    EXPECT_EQ(m->alpha_op, 0);
    EXPECT_TRUE(m->toString().isNull());
}

}  // namespace
}  // namespace quonda::renderer
