/*
 * Checks the ui::Selection record and the Action functions that read and fill it. Two pieces of
 * state drive those functions: the selection's pos, set by aim, and the area's raytraceCallback,
 * set by hitCell, which tells the face that was struck. From these they pick a cell, write bounds
 * and a transform for drawing, and answer whether the cell may be used. Since a call can move pos,
 * the tests aim again before they ask anew.
 */
#include <cmath>

#include "ItemsFixture.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "render/BreakBrick.h"
#include "runtime/Reflect.h"

namespace world::testing {
namespace {

class SelectionTest : public ToolTest {};

TEST_F(SelectionTest, RecordStartsResetsAndCoercesByName) {
    auto fresh = rt::make<ui::Selection>();
    EXPECT_EQ(fresh->pos->x, -1);
    EXPECT_EQ(box(*fresh->bounds), "0 0 0 - -1 -1 -1");
    fresh->pos->set(-1, 2, 3, 4);
    fresh->flags = 5;
    fresh->color->set(1, 0, 0, 1);
    fresh->boundsTransform->_set(12, 7);
    // Holding the Point across the reset shows that it is changed in place, so references kept
    // elsewhere stay valid. Just x is overwritten, with infinity; y, z and w keep their values.
    rt::Ref<quonda::renderer::Point> held = fresh->pos;
    fresh->reset();
    EXPECT_EQ(held, fresh->pos);
    EXPECT_TRUE(std::isinf(held->x));
    EXPECT_EQ(held->y, 2);
    EXPECT_EQ(held->w, 4);
    // Each minimum lies above its maximum, which makes this an empty box.
    EXPECT_EQ(box(*fresh->bounds), "100000 100000 100000 - -100000 -100000 -100000");
    EXPECT_EQ(fresh->flags, 0);
    EXPECT_DOUBLE_EQ(fresh->color->b, 1);
    EXPECT_DOUBLE_EQ(fresh->color->a, 0.3);
    EXPECT_TRUE(fresh->boundsTransform->isIdentity());

    const rt::Dynamic s(fresh);
    // Numbers lose their fraction towards zero, so -2.9 becomes -2 and not -3; null becomes 0.
    const std::pair<rt::Dynamic, int32_t> flags[] = {
        {rt::Dynamic(2.9), 2}, {rt::Dynamic(true), 1}, {rt::Dynamic(), 0}, {rt::Dynamic(-2.9), -2}};
    for (const auto& [value, stored] : flags) {
        rt::writeMember(s, "flags", value, true);
        EXPECT_EQ(fresh->flags, stored);
    }
    // A value of the wrong class is stored as null instead of raising an error.
    rt::writeMember(s, "object", rt::Dynamic(rt::String("not an object")), true);
    EXPECT_TRUE(fresh->object.isNull());
    auto o = rt::make<BaseObject>();
    rt::writeMember(s, "object", rt::Dynamic(o), true);
    EXPECT_EQ(fresh->object.as<BaseObject>(), o.get());
    auto text = rt::make<quonda::common::mutable_::Mutable>();
    fresh->setTooltips(text, text, nullptr, text);
    EXPECT_EQ(fresh->altTooltip, text);
    EXPECT_EQ(fresh->rotateTooltip, nullptr);
}

// A script that empties a part of the record (null, or a value of another class) gets the
// part back with its defaults at the next reset.
TEST_F(SelectionTest, ResetRestoresPartsAScriptEmptied) {
    auto sel = rt::make<ui::Selection>();
    const rt::Dynamic s(sel);
    const rt::Dynamic text(rt::String("a box"));
    // An empty pair of braces writes null and text writes a string. Both leave the part null, so
    // reset has to create it again rather than write into it.
    const std::pair<const char*, rt::Dynamic> writes[] = {{"pos", {}},  {"bounds", text}, {"boundsTransform", {}},
                                                          {"color", {}}, {"grid", text},  {"gridDir", {}}};
    for (const auto& [field, value] : writes) {
        rt::writeMember(s, field, value, true);
        EXPECT_TRUE(rt::readMember(s, field, false).isNull()) << field;
        rt::callMethod(s, "reset", {});
        EXPECT_FALSE(rt::readMember(s, field, false).isNull()) << field;
    }
    EXPECT_TRUE(std::isinf(sel->pos->x));
    // A rebuilt point gets w 1, unlike an existing one, whose w a reset leaves alone.
    EXPECT_EQ(sel->pos->w, 1);
    EXPECT_EQ(box(*sel->bounds), "100000 100000 100000 - -100000 -100000 -100000");
    EXPECT_TRUE(sel->boundsTransform->isIdentity());
    EXPECT_DOUBLE_EQ(sel->color->b, 1);
    EXPECT_DOUBLE_EQ(sel->color->a, 0.3);
    EXPECT_EQ(sel->grid->a, 0);
    EXPECT_EQ(sel->gridDir->w, 1);
}

TEST_F(SelectionTest, FaceOfTheLastHit) {
    struct Case {
        double x, y, z;
        // The faces are 0 min x, 1 max x, 2 max y, 3 min y, 4 max z, 5 min z. The numbers do not
        // follow the tie order in y and z: min y is tried before max y but is numbered 3. The
        // cell's centre is 0.5 from all six faces, so it gives 0.
        int32_t face;
    };
    // The cell (2, 3, 4); ties go to the earlier of min x, max x, min y, max y, min z, max z.
    const Case cases[] = {{2.0, 3.5, 4.5, 0}, {3.0, 3.5, 4.5, 1}, {2.5, 4.0, 4.5, 2}, {2.5, 3.0, 4.5, 3},
                          {2.5, 3.5, 5.0, 4}, {2.5, 3.5, 4.0, 5}, {2.0, 3.0, 4.5, 0}, {3.0, 4.0, 5.0, 1},
                          {2.5, 3.0, 5.0, 3}, {2.5, 3.5, 4.5, 0}};
    for (const Case& c : cases) {
        hitCell(2, 3, 4, c.x, c.y, c.z);
        EXPECT_EQ(Action::getFace(area.get()), c.face) << c.x << " " << c.y << " " << c.z;
    }
    // An object's box: a point deeper than 1 from every face has no face.
    auto big = objectAt(8, 8, 8, 2, 2, 2, 0, 0, 1, physics::RigidBodyConfig::STATIC);
    RaytraceCallback& r = *area->raytraceCallback;
    // With no tile the object's box is used, here 6 to 10 on each axis. The centre is 2 away from
    // each face and gets -1, while z 9.5 is 0.5 below the top and gets 4.
    r.tile = rt::Dynamic();
    r.object = big;
    r.point = rt::make<quonda::renderer::Point>(8, 8, 8, 1);
    EXPECT_EQ(Action::getFace(area.get()), -1);
    r.point->set(8, 8, 9.5, 1);
    EXPECT_EQ(Action::getFace(area.get()), 4);
    r.object = nullptr;
    EXPECT_EQ(Action::getFace(area.get()), -1);
}

TEST_F(SelectionTest, GroundPieceOverRampsAndMasks) {
    struct Case {
        int32_t ramp;  // of the cell below; -1 a full block
        bool ok;
    };
    // Ramp 5 is accepted; adding 0x10 (21) or clearing its low bit (4) makes it refused.
    const Case cases[] = {{-1, true}, {5, true}, {21, false}, {4, false}, {6, true}};
    for (const Case& c : cases) {
        area->setIndex(1, 1, 1, c.ramp < 0 ? stone->getIndex(0, rt::String()) : rampMaterial(c.ramp));
        selection->reset();
        // Both 1.2 and 0.8 lead to cell 1: the aim goes to the nearest whole number, not down.
        aim(1.2, 0.8, 1);
        EXPECT_EQ(Action::emptyGroundSelection(area.get(), sel(), 0x2), c.ok) << c.ramp;
        // The bounds are a unit box around the origin, and boundsTransform puts it in place. Both
        // are filled in even when the answer is false.
        EXPECT_EQ(box(*selection->bounds), "-0.5 -0.5 -0.5 - 0.5 0.5 0.5");
        // The slab over the cell, laid onto the floor of a ramp below (bit 1 set: flat).
        auto slab = rt::make<quonda::renderer::Mat4>();
        slab->_set(10, 0.125);
        // The x and y offsets are copied from the result, so this comparison covers the z row
        // alone: elements 2, 6, 10 and 14.
        slab->_set(12, selection->boundsTransform->_get(12));
        slab->_set(13, selection->boundsTransform->_get(13));
        slab->_set(14, 2 + 0.125 / 2);
        if (c.ramp >= 0) render::BreakBrick::rampSkew(render::BreakBrick::getRampBottom(c.ramp), slab.get());
        for (int32_t i : {2, 6, 10, 14}) EXPECT_DOUBLE_EQ(selection->boundsTransform->_get(i), slab->_get(i)) << c.ramp;
    }
    put(1, 1, 1, stone);
    // The cell is refused when the wanted mask shares a bit with what lies there: 0x2 does, 0x4
    // does not. A block in the cell, set further down, refuses 0x4 as well.
    area->setGround(1, 1, 2, 0x2);  // a cable already lies there
    EXPECT_FALSE(Action::emptyGroundSelection(area.get(), sel(), 0x2));
    EXPECT_TRUE(Action::emptyGroundSelection(area.get(), sel(), 0x4));
    put(1, 1, 2, stone);
    EXPECT_FALSE(Action::emptyGroundSelection(area.get(), sel(), 0x4));
}

TEST_F(SelectionTest, AdjacentCellAcrossTheHitFace) {
    put(2, 2, 2, stone);
    hitCell(2, 2, 2, 2.5, 2.5, 3.0);  // the top face
    aim(2.4, 2.4, 2.4);
    EXPECT_TRUE(Action::adjacentSelection(area.get(), sel()));
    EXPECT_EQ(box(*selection->bounds), "2 2 3 - 3 3 4");
    // The call moves pos itself by one cell and keeps the fraction, 2.4 to 3.4. Asking again
    // without a new aim would start from the moved place.
    EXPECT_DOUBLE_EQ(selection->pos->z, 3.4);

    // Aimed at an empty cell: that cell itself.
    aim(5, 5, 5);
    // The last hit is still the top face of the stone, but an empty aimed cell is not shifted
    // across it.
    EXPECT_TRUE(Action::adjacentSelection(area.get(), sel()));
    EXPECT_EQ(box(*selection->bounds), "5 5 5 - 6 6 6");

    // A ramp: with allowRamps the ramp cell itself, and it may be chosen.
    area->setIndex(7, 7, 2, rampMaterial(5));
    hitCell(7, 7, 2, 7.5, 7.5, 3.0);
    aim(7, 7, 2);
    EXPECT_TRUE(Action::adjacentSelection(area.get(), sel(), true, true));
    EXPECT_EQ(box(*selection->bounds), "7 7 2 - 8 8 3");
    aim(7, 7, 2);
    EXPECT_TRUE(Action::adjacentSelection(area.get(), sel(), true, false));
    EXPECT_EQ(box(*selection->bounds), "7 7 3 - 8 8 4");

    // The neighbour is a block: refused.
    put(2, 2, 3, stone);
    aim(2, 2, 2);
    hitCell(2, 2, 2, 2.5, 2.5, 3.0);
    EXPECT_FALSE(Action::adjacentSelection(area.get(), sel()));
}

TEST_F(SelectionTest, ObjectsAndStructuresInTheAdjacentCell) {
    put(2, 2, 2, stone);
    // A loose object reaching 0.05 into the cell (2, 2, 3) does not block it.
    objectAt(2.5, 2.5, 4.45, 0.5, 0.5, 0.5, 1, 1, 1, physics::RigidBodyConfig::DYNAMIC);
    hitCell(2, 2, 2, 2.5, 2.5, 3.0);
    aim(2, 2, 2);
    EXPECT_TRUE(Action::adjacentSelection(area.get(), sel()));
    // One deeper does.
    objectAt(2.5, 2.5, 3.5, 0.2, 0.2, 0.2, 1, 1, 1, physics::RigidBodyConfig::DYNAMIC);
    // This object spans z 3.3 to 3.7, well inside the cell. The third argument, false in the last
    // call, leaves objects out of the check.
    aim(2, 2, 2);
    EXPECT_FALSE(Action::adjacentSelection(area.get(), sel()));
    aim(2, 2, 2);
    EXPECT_TRUE(Action::adjacentSelection(area.get(), sel(), false));
}

TEST_F(SelectionTest, StructuresStandingOnACell) {
    // A static structure whose bottom is the cell's top, one 0.15 above it, and a dynamic one.
    auto standing = objectAt(1.5, 1.5, 2.5, 0.4, 0.4, 0.5, 0x10, 0, 0x10, physics::RigidBodyConfig::STATIC);
    // Its bottom is at 2.65 - 0.5 = 2.15, so it floats over the cell instead of standing on it.
    objectAt(4.5, 1.5, 2.65, 0.4, 0.4, 0.5, 0x10, 0, 0x10, physics::RigidBodyConfig::STATIC);
    objectAt(6.5, 1.5, 2.5, 0.4, 0.4, 0.5, 0x10, 0, 0x10, physics::RigidBodyConfig::DYNAMIC);
    EXPECT_EQ(Action::getStructureOnTile(area.get(), 1, 1, 1), standing);
    EXPECT_EQ(Action::getStructureOnTile(area.get(), 4, 1, 1), nullptr);
    EXPECT_EQ(Action::getStructureOnTile(area.get(), 6, 1, 1), nullptr);
    EXPECT_TRUE(Action::filterStructureOn(2, standing.get()));
    EXPECT_FALSE(Action::filterStructureOn(2.2, standing.get()));
    EXPECT_FALSE(Action::filterStructure(nullptr));
}

TEST_F(SelectionTest, FarAndNonsenseAimsReadEmptyCells) {
    // Converting NaN or 1e300 to an int is undefined in C++, and the largest int overflows when a
    // neighbour is taken by adding 1. Such places must read as empty cells before any conversion
    // or step goes wrong.
    const double aims[] = {1e300, -1e300, std::nan(""), 2147483647.0};
    for (double v : aims) {
        aim(v, v, v);
        hitCell(2147483647, 2147483647, 2147483647, v, v, v);
        EXPECT_TRUE(Action::adjacentSelection(area.get(), sel(), false)) << v;
        aim(v, v, v);
        EXPECT_TRUE(Action::emptyGroundSelection(area.get(), sel(), 0xFFFF)) << v;
        aim(v, v, v);
        EXPECT_EQ(Action::mineSelection(area.get(), sel(), 0), 9999) << v;  // no material definition
    }
    EXPECT_EQ(Action::mineTile(area.get(), rt::Dynamic(), 2147483647, 0, 2147483647, 1, 1), Action::MINE_NOTHING);
    EXPECT_EQ(Action::getStructureOnTile(area.get(), 2147483647, 2147483647, 2147483647), nullptr);
}

}  // namespace
}  // namespace world::testing
