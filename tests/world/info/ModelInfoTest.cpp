/*
 * Checks how a model element is parsed into tint, type, flags and an optional transform matrix,
 * and what a clone takes over. A transform is a script that runs during parsing and works on a
 * matrix held in the locals passed in by the caller. The fixture keeps those locals, so a test can
 * compare the matrix left there with the one stored in the model.
 */
#include "world/info/ModelInfo.h"

#include "world/DefinitionFixture.h"
#include "script/Names.h"
#include "world/info/ScriptScope.h"

namespace world::testing {
namespace {

class ModelInfoTest : public DefinitionTest {
protected:
    rt::Ref<ModelInfo> model(const std::string& text) {
        // Fresh locals are made for each parse, so a matrix left by an earlier model cannot leak
        // into the next. The member then holds the locals of the latest call alone.
        locals = ScriptScope::makeLocals(quonda::data::ModHandler::vars, true);
        return ModelInfo::fromXML(element(text), quonda::data::ModHandler::vars, locals);
    }
    rt::Ref<script::Locals> locals;
};

// The tint's top byte is its alpha, so six digits give a transparent tint.
TEST_F(ModelInfoTest, TintAlphaComesFromTheTopByte) {
    struct Case {
        const char* tint;
        double r, g, b, a;
    };
    // The digits read as alpha, red, green, blue. "80ff0000" has the top byte 0x80 = 128, hence
    // alpha 128 / 255, about 0.5, while "ffffff" leaves that byte zero.
    const Case cases[] = {{"ffffffff", 1, 1, 1, 1}, {"ffffff", 1, 1, 1, 0}, {"80ff0000", 1, 0, 0, 128 / 255.0}};
    for (const Case& c : cases) {
        rt::Ref<ModelInfo> m = model(std::string("<model id=\"m\" tint=\"") + c.tint + "\"/>");
        EXPECT_DOUBLE_EQ(m->tint->r, c.r) << c.tint;
        EXPECT_DOUBLE_EQ(m->tint->g, c.g) << c.tint;
        EXPECT_DOUBLE_EQ(m->tint->b, c.b) << c.tint;
        EXPECT_DOUBLE_EQ(m->tint->a, c.a) << c.tint;
    }
    // Leaving the tint out gives full alpha, unlike writing it with six digits.
    EXPECT_DOUBLE_EQ(model(R"(<model id="m"/>)")->tint->a, 1);
}

TEST_F(ModelInfoTest, TypesAndFlags) {
    struct Case {
        const char* attrs;
        int32_t type;
        bool waterBlock;
    };
    // The type names are case-sensitive and an unmatched one falls back to NORMAL. The flag needs
    // the exact text "true", and a model that is itself of the water_block type reads it as false
    // even then.
    const Case cases[] = {
        {R"(type="water_block" waterBlock="true")", ModelInfo::WATER_BLOCK, false},
        {R"(type="transparent" waterBlock="true")", ModelInfo::TRANSPARENT, true},
        {R"(type="Transparent")", ModelInfo::NORMAL, false},
        {R"(type="selection" waterBlock="TRUE")", ModelInfo::SELECTION, false},
    };
    for (const Case& c : cases) {
        rt::Ref<ModelInfo> m = model(std::string("<model id=\"m\" ") + c.attrs + "/>");
        EXPECT_EQ(m->type, c.type) << c.attrs;
        EXPECT_EQ(m->waterBlock, c.waterBlock) << c.attrs;
    }
}

// Only the first transform runs; its matrix stays in the caller's locals.
TEST_F(ModelInfoTest, FirstTransformShapesTheMatrix) {
    EXPECT_EQ(model(R"(<model id="m"/>)")->transform.get(), nullptr);
    rt::Ref<ModelInfo> m = model(R"(<model id="m" linkView="true" tool="true">
        <transform>matrix.translate(0, 2, 0)</transform><transform>log("second")</transform></model>)");
    ASSERT_TRUE(m->transform);
    // The matrix is stored column by column, so element 13 is the y part of the translation.
    EXPECT_DOUBLE_EQ(m->transform->matrix->items[13], 2);
    // The second transform would have written to the log, so an empty log proves that it did not
    // run.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(m->linkView);
    EXPECT_TRUE(m->isTool);
    script::Cell* cell = locals->cellOf(script::Names::intern("matrix"));
    ASSERT_NE(cell, nullptr);
    // Locals and model hold one and the same matrix object, not equal copies. A script that
    // changes the matrix through these locals later changes the model too.
    EXPECT_EQ(cell->r.as<quonda::renderer::Mat4>(), m->transform.get());
}

// A copy has its own tint, no transform and no flags.
TEST_F(ModelInfoTest, CloneCopiesIdTintAndTypeOnly) {
    rt::Ref<ModelInfo> m = model(R"(<model id="m" tint="ff00ff00" type="selection" linkView="true" tool="true">
        <transform>matrix.translate(1, 0, 0)</transform></model>)");
    rt::Ref<ModelInfo> c = m->clone();
    EXPECT_EQ(c->id.str(), "m");
    EXPECT_EQ(c->type, ModelInfo::SELECTION);
    EXPECT_EQ(c->transform.get(), nullptr);
    EXPECT_FALSE(c->linkView || c->isTool || c->waterBlock);
    // The original is pure green, "ff00ff00". Its red must stay 0 after the copy's red is changed,
    // which fails if the two share one tint object.
    c->tint->r = 0.5;
    EXPECT_DOUBLE_EQ(m->tint->r, 0);
    EXPECT_DOUBLE_EQ(c->tint->g, 1);
}

}  // namespace
}  // namespace world::testing
