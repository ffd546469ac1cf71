/*
 * Checks where Action::placeSelection puts a structure and when it refuses. The camera, reached
 * through the screen's "camera" member, gives the ray; a hit block offers its top face, and
 * without a hit the spot ahead of the holder is used. The structure's box is fitted to whole
 * cells, tested for support and for objects in the way, and the result lands in the shared
 * selection's pos and bounds. PlaceTest::place resets that selection first, so one test can try
 * several structures in a row.
 */
#include <cmath>

#include "ItemsFixture.h"
#include "physics/Mat3.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Camera.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"

namespace world::testing {
namespace {

// A screen as the game makes it: a class instance whose camera is a reflected field.
class ClassScreen : public rt::RefObj {
    RT_CLASS(ClassScreen)
public:
    rt::Ref<quonda::renderer::Camera> camera;
};

class PlaceTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        camera = rt::make<quonda::renderer::Camera>();
        screen = rt::make<rt::AnonObj>();
        screen->set("camera", rt::Dynamic(camera));
        // The holder waits far from the columns the tests build in; tests that need it near the
        // spot move its body.
        holder = objectAt(12.5, 12.5, 12.5, 0.3, 0.3, 0.3, 1, 0, 1, physics::RigidBodyConfig::DYNAMIC);
    }
    // A camera over (x, y) looking straight down, or straight up.
    void look(double x, double y, double z, bool down = true) {
        camera->x = x, camera->y = y, camera->z = z;
        camera->rotation->v->set(1, 0, 0, 0);
        camera->rotation->w->set(0, down ? 1 : -1, 0, 0);
    }
    // A structure definition with a box of w x d x h standing on its origin.
    rt::Ref<BaseObjectInfo> structure(double w, double d, double h, const rt::Dynamic& bodyType = rt::Dynamic()) {
        // The box is centred on the origin in x and y but starts at z 0, so the placed pos z is
        // also the height of the box's bottom.
        auto info = rt::make<BaseObjectInfo>(rt::String("s"), rt::String("structure"), view(R"(<structure id="s"/>)"));
        info->aabb->min_x = -w / 2, info->aabb->min_y = -d / 2, info->aabb->min_z = 0;
        info->aabb->max_x = w / 2, info->aabb->max_y = d / 2, info->aabb->max_z = h;
        info->self = 0x10;
        info->block = 0x1;
        auto params = rt::make<rt::AnonObj>();
        // Without a body type the whole "build" entry is left out, which must count as a dynamic
        // body just like an entry that lacks the type.
        if (!bodyType.isNull())
            params->set(
                "build",
                rt::Dynamic(rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
                    {"body",
                     rt::Dynamic(rt::make<rt::AnonObj>(
                         std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{{"type", bodyType}}))}})));
        info->params = rt::Dynamic(params);
        return info;
    }
    bool place(const rt::Ref<BaseObjectInfo>& info, double angle = 0, bool water = false) {
        selection->reset();
        return Action::placeSelection(rt::Dynamic(screen), holder.get(), area.get(), sel(), info.get(), angle, 5,
                                      water);
    }

    rt::Ref<quonda::renderer::Camera> camera;
    rt::Ref<rt::AnonObj> screen;
    rt::Ref<BaseObject> holder;
};

TEST_F(PlaceTest, RestsOnTheTopFaceOfTheAimedBlock) {
    put(3, 3, 5, stone);
    look(3.5, 3.5, 10);
    EXPECT_TRUE(place(structure(1, 1, 0.5)));
    // The footprint is fitted 0.001 smaller than its size, here 0.999. Centred on 3.5005 it runs
    // from 3.001 to 4, inside cell 3, so it does not touch a second column. The height is not
    // reduced: 6 to 6.5.
    EXPECT_NEAR(selection->pos->x, 3.5005, 1e-9);
    EXPECT_NEAR(selection->pos->z, 6, 1e-9);
    EXPECT_NEAR(selection->bounds->min_z, 6, 1e-9);
    EXPECT_NEAR(selection->bounds->max_z, 6.5, 1e-9);
}

// Tools reach the camera of the game's own screen class by name, as of a script's screen.
TEST_F(PlaceTest, AimsThroughTheCameraOfAGameScreenInstance) {
    rt::registerClass<ClassScreen>();
    auto game = rt::make<ClassScreen>();
    game->camera = camera;
    put(3, 3, 5, stone);
    look(3.5, 3.5, 10);
    selection->reset();
    EXPECT_TRUE(Action::placeSelection(rt::Dynamic(game), holder.get(), area.get(), sel(), structure(1, 1, 0.5).get(),
                                       0, 5, false));
    EXPECT_NEAR(selection->pos->z, 6, 1e-9);
}

TEST_F(PlaceTest, QuarterTurnSwapsTheFootprint) {
    for (int32_t x = 2; x <= 4; ++x)
        for (int32_t y = 2; y <= 4; ++y) put(x, y, 5, stone);
    look(3.5, 3.5, 10);
    const double quarter = std::acos(-1.0) / 2;
    EXPECT_TRUE(place(structure(2, 1, 1), quarter));
    EXPECT_NEAR(selection->bounds->max_x - selection->bounds->min_x, 0.999, 1e-6);
    EXPECT_NEAR(selection->bounds->max_y - selection->bounds->min_y, 1.999, 1e-6);
    // Two cells wide, not three: the box sits in cells y 2..3 (or 3..4), centred in them.
    const double mid = (selection->bounds->min_y + selection->bounds->max_y) / 2;
    // The middle of two cells is the border between them, a whole number: cells 2 and 3 span 2 to
    // 4 with the middle at 3. A box spread over three cells would be centred on a half.
    EXPECT_NEAR(mid - std::floor(mid), 0, 1e-6);
}

TEST_F(PlaceTest, StaticStructuresNeedOneSupportedCellDynamicOnesAll) {
    // A single block under a footprint two cells long leaves one cell over air, and the body type
    // alone decides the outcomes below.
    put(3, 3, 5, stone);
    look(3.5, 3.5, 10);
    EXPECT_TRUE(place(structure(2, 1, 1, rt::Dynamic(physics::RigidBodyConfig::STATIC))));
    EXPECT_FALSE(place(structure(2, 1, 1)));
    EXPECT_FALSE(place(structure(2, 1, 1, rt::Dynamic(physics::RigidBodyConfig::DYNAMIC))));
    // A build entry without a body type builds the default, dynamic, body.
    auto partial = structure(2, 1, 1);
    partial->params.as<rt::AnonObj>()->set("build", rt::Dynamic(rt::make<rt::AnonObj>()));
    EXPECT_FALSE(place(partial));
}

TEST_F(PlaceTest, ObjectsInTheCellsBlockOnlyWhenTheirMasksMeet) {
    put(3, 3, 5, stone);
    look(3.5, 3.5, 10);
    // The holder itself stands there: never in its own way.
    holder->body->setPosition(3.5, 3.5, 6.3);
    EXPECT_TRUE(place(structure(1, 1, 1)));
    // Its one bit, 0x40, meets neither the structure's self 0x10 nor its block 0x1. The next
    // object carries both of those bits and is refused, with the ghost still in place.
    auto ghost = objectAt(3.5, 3.5, 6.5, 0.2, 0.2, 0.2, 0x40, 0x40, 0x40, physics::RigidBodyConfig::STATIC);
    EXPECT_TRUE(place(structure(1, 1, 1)));
    objectAt(3.5, 3.5, 6.5, 0.2, 0.2, 0.2, 0x1, 0x10, 0x1, physics::RigidBodyConfig::STATIC);
    EXPECT_FALSE(place(structure(1, 1, 1)));
}

TEST_F(PlaceTest, NothingHitPlacesAheadOfTheEyesAndWaterCanCarry) {
    look(5.5, 5.5, 10, false);  // into the sky
    // The diagonal of the 0.999 square footprint, about 1.413. The spot lies half of it plus 2
    // ahead of the holder, towards lower y, so a holder at y 8.206 aims at the cell around 5.5.
    const double r = std::sqrt(2 * 0.999 * 0.999);
    holder->body->setPosition(5.5, 5.5 + r / 2 + 2, 2.5);
    area->setGround(5, 5, 1, 0xE000);  // water under the spot ahead
    EXPECT_TRUE(place(structure(1, 1, 0.5), 0, true));
    EXPECT_NEAR(selection->bounds->min_z, 2, 1e-9);
    EXPECT_NEAR(selection->pos->y, 5.5005, 1e-9);
    EXPECT_FALSE(place(structure(1, 1, 0.5), 0, false));
}

TEST_F(PlaceTest, SearchesThreeCellsUpAndDownForGround) {
    look(5.5, 5.5, 10, false);
    const double r = std::sqrt(2 * 0.999 * 0.999);
    // The holder is in cell z 7. A block at z 2 would put the structure in cell 3, four down; a
    // block at z 3 puts it in cell 4, three down, with its bottom at 4.
    holder->body->setPosition(5.5, 5.5 + r / 2 + 2, 7.5);
    put(5, 5, 2, stone);  // ground four below: out of reach
    EXPECT_FALSE(place(structure(1, 1, 0.5)));
    put(5, 5, 3, stone);  // three below
    EXPECT_TRUE(place(structure(1, 1, 0.5)));
    EXPECT_NEAR(selection->bounds->min_z, 4, 1e-9);
}

TEST_F(PlaceTest, OversizedBoxesFitNowhere) {
    put(3, 3, 5, stone);
    look(3.5, 3.5, 10);
    EXPECT_FALSE(place(structure(1e9, 1, 1)));
    // NaN compares false with any number, so a limit written as "larger than" would let this
    // height through.
    EXPECT_FALSE(place(structure(1, 1, std::nan(""))));
}

}  // namespace
}  // namespace world::testing

// "camera" is the name the tool looks up, so it must stay the same as the key set on the script
// screen in SetUp.
void world::testing::ClassScreen::reflect(rt::ClassBuilder<ClassScreen>& c) {
    c.name("test.ClassScreen").noCtor().field("camera", &ClassScreen::camera);
}
