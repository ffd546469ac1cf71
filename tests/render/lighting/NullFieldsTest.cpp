// The light grid's programs kept in statics that scripts can write by name: one set to null,
// or to an object of another class (which arrives as null), is made again for the next frame.

#include "LightingFixture.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "support/ScriptError.h"

namespace render::testing {
namespace {

class LightingNullFieldsTest : public LightingTest {};

TEST_F(LightingNullFieldsTest, ClearedGridProgramsAreMadeAgain) {
    auto area = rt::make<LitArea>(4, 4, 2);
    auto grid = rt::make<IndirectRenderer>();
    double x = 30;
    auto camera = cameraAt(x, 30, 10, x, 20, 10);
    const rt::Dynamic cls = rt::ClassRegistry::find("render.IndirectRenderer")->classValue();
    grid->render(rt::Dynamic(area), rt::Dynamic(camera), rt::Dynamic(), 1);
    const rt::Dynamic replacements[] = {rt::Dynamic(), rt::Dynamic(rt::make<rt::AnonObj>())};
    for (const char* field : {"light", "finish_light"}) {
        for (const rt::Dynamic& r : replacements) {
            rt::writeMember(cls, field, r, true);
            // The view moves a cell, so that the frame makes its grid again.
            x += 1;
            camera = cameraAt(x, 30, 10, x, 20, 10);
            EXPECT_EQ(testsupport::scriptErrorOf(
                          [&] { grid->render(rt::Dynamic(area), rt::Dynamic(camera), rt::Dynamic(), 1); }),
                      "(no error)")
                << field;
            EXPECT_FALSE(rt::readMember(cls, field, true).isNull()) << field;
        }
    }
}

}  // namespace
}  // namespace render::testing
