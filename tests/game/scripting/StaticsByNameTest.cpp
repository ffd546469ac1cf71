// Statics by name: those the game's scripts may read give their values and keep them, the
// compile-time constants stay listed only, and the api listing shows both kinds with the
// frame, achievement-record and program-entry names.

#include <sstream>
#include <string>

#include "ApiPrinter.h"
#include "ScriptingFixture.h"
#include "game/Main.h"
#include "quonda/particles/AParticleSystem.h"
#include "quonda/particles/ParticleSystem.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileArgs.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "ui/AbstractSaveButton.h"
#include "ui/MenuOptions.h"
#include "ui/MenuWindow.h"
#include "ui/MyController.h"
#include "ui/SaveList.h"
#include "ui/SaveRenderer.h"
#include "ui/Screen.h"
#include "ui/SelectControllers.h"
#include "world/info/MaterialInfo.h"

namespace game::scripting {
namespace {

// Offers two views of a class's statics: run() reads them through a script, and listed() finds
// them in the printed api. A name can appear in the second and still give null in the first, and
// the tests rely on that difference.
class StaticsByNameTest : public ScriptingTest {
protected:
    // Runs the script text with C bound to the class registered under that name.
    rt::Dynamic run(const char* className, const std::string& text) {
        const rt::ClassInfo* c = rt::ClassRegistry::find(className);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the early return below avoids using the null pointer.
        EXPECT_NE(c, nullptr) << className;
        if (!c) return rt::Dynamic();
        // Rebinds C in the shared map on every call, so each script sees the class of its own run.
        vars->set(rt::String("C"), c->classValue());
        return quonda::eventscript::EventHandler::evalOrThrow(rt::String(text), vars, nullptr);
    }
    static std::string api() {
        std::ostringstream out;
        tool::ApiPrinter(out).print(rt::ClassRegistry::all());
        return out.str();
    }
    // The member line under the class's own header in the api listing.
    static bool listed(const std::string& listing, const std::string& cls, const std::string& line) {
        // A header ends in a line break or goes on with " extends ". Matching up to that point
        // keeps a class whose name merely begins with the one wanted from being taken for it.
        size_t at = listing.find("class " + cls + "\n");
        if (at == std::string::npos) at = listing.find("class " + cls + " extends ");
        if (at == std::string::npos) return false;
        // The block runs to the next class line, its own last line break included.
        const size_t end = listing.find("\nclass ", at + 1);
        // For the last class there is no following header, and npos as the length takes everything
        // to the end. Otherwise the extra character is the line break before the next header,
        // without which the block's last member could not match below.
        const std::string block = listing.substr(at, end == std::string::npos ? end : end - at + 1);
        // Asks for the whole line, indentation and line break included, so "constant RED" is not
        // satisfied by a longer name that starts the same way.
        return block.find("\n  " + line + "\n") != std::string::npos;
    }
};

// Holds each expected value as a double, so that one table and one numeric comparison serve all
// the classes.
struct StaticCase {
    const char* cls;
    const char* name;
    double value;
};

// One static of every class whose statics scripts read by name.
const StaticCase kReadable[] = {
    {"ui.Screen", "OVER_UI", ui::Screen::OVER_UI},
    {"ui.MyController", "JUMP", ui::MyController::JUMP},
    {"ui.MenuWindow", "BWIDTH", ui::MenuWindow::BWIDTH},
    {"ui.MenuOptions", "PAD", ui::MenuOptions::PAD},
    {"ui.SaveList", "ICON_SIZE", ui::SaveList::ICON_SIZE},
    {"ui.SaveRenderer", "WIDTH", ui::SaveRenderer::WIDTH},
    {"ui.AbstractSaveButton", "DAY", ui::AbstractSaveButton::DAY},
    {"ui.SelectControllers", "MAX_PLAYERS", ui::SelectControllers::MAX_PLAYERS},
    {"world.MaterialInfo", "DIG_POWER", world::MaterialInfo::DIG_POWER},
    {"world.MaterialInfo", "FLAG_BLOCK_LIGHT", world::MaterialInfo::FLAG_BLOCK_LIGHT},
    {"com.brellwick.quonda.particles.AParticleSystem", "MAX_PARTICLES",
     quonda::particles::AParticleSystem::MAX_PARTICLES},
    {"com.brellwick.quonda.particles.ParticleSystem", "MAX_PARTICLES", quonda::particles::ParticleSystem::MAX_PARTICLES},
    {"com.brellwick.quonda.tile.Tile", "DEFAULT_SIZE", quonda::tile::Tile::DEFAULT_SIZE},
    {"com.brellwick.quonda.tile.TileArgs", "FLIP_X", quonda::tile::TileArgs::FLIP_X},
    {"com.brellwick.quonda.tile.TileArgs", "FLIP_Y", quonda::tile::TileArgs::FLIP_Y},
};

TEST_F(StaticsByNameTest, ScriptsReadTheReadableStaticsAndCannotChangeThem) {
    // Reads each static, tries to overwrite it, then reads it again. The expected values come from
    // the C++ constants themselves, so the table stays right when one of them changes.
    for (const StaticCase& c : kReadable) {
        const std::string at = std::string(c.cls) + "." + c.name;
        const rt::Dynamic read = run(c.cls, std::string("C.") + c.name);
        // Stops the test before asNumber is used on something that is not a number, such as the
        // null an unreadable name would give.
        ASSERT_TRUE(read.isNumber()) << at;
        EXPECT_EQ(read.asNumber(), c.value) << at;
        // The result of the assignment is ignored. What counts is that the next read still gives
        // the old value and not 12345.
        run(c.cls, std::string("C.") + c.name + " = 12345");
        EXPECT_EQ(run(c.cls, std::string("C.") + c.name).asNumber(), c.value) << at << " was written";
    }
    // Compile-time constants stay listed only.
    EXPECT_TRUE(run("com.brellwick.quonda.common.Utils", "C.RED").isNull());
    EXPECT_TRUE(run("world.Area", "C.THRESHOLD").isNull());
    EXPECT_TRUE(run("com.brellwick.quonda.voxels.world.Material", "C.FLAG_OPAQUE").isNull());
}

TEST_F(StaticsByNameTest, TheApiListsConstantsStaticFieldsAndTheFrameAndEntryNames) {
    // The listing is printed once and searched for every line, since it covers all registered
    // classes.
    const std::string listing = api();
    const std::pair<const char*, const char*> lines[] = {
        {"com.brellwick.quonda.common.Utils", "constant RED"},
        {"com.brellwick.quonda.voxels.world.Material", "constant FLAG_OPAQUE"},
        {"ui.Screen", "static-field VIEW r"},
        {"ui.MyController", "static-field ROTATE_RIGHT r"},
        {"com.brellwick.quonda.tile.TileArgs", "static-field FLIP_X r"},
        {"world.MaterialInfo", "static-field FLAG_BLOCK_WATER r"},
        {"com.brellwick.quonda.Application", "method __renderFrames"},
        {"com.brellwick.quonda.Application", "method renderRoot"},
        {"com.brellwick.quonda.Application", "method renderFrame"},
        {"com.brellwick.quonda.achievement.Achievements", "method writeAchievements"},
        {"com.brellwick.quonda.achievement.Achievements", "method readAchievements"},
        {"Main", "static-method main"},
        {"Main", "static-method makeDblFace"},
    };
    for (const auto& [cls, line] : lines) EXPECT_TRUE(listed(listing, cls, line)) << cls << ": " << line;
}

TEST_F(StaticsByNameTest, TheEntryByNameChangesNothingAndTheDoubleFaceIsMadeAfresh) {
    run("Main", "C.main()");
    // Calling main by name must not start a second application: the running instance is still the
    // one made in SetUp.
    EXPECT_EQ(quonda::app::Application::getInstance().get(), app.get());
    // Holding on to the first object keeps it alive through the replacement, so the new one cannot
    // be given the same address and the comparison below means something.
    const rt::Dynamic first = Main::getDblFace();
    ASSERT_FALSE(first.isNull());
    run("Main", "C.makeDblFace()");
    // Looks at the static field directly, because it is the stored face that makeDblFace must have
    // replaced.
    EXPECT_FALSE(Main::dbl_face.isNull());
    EXPECT_NE(Main::dbl_face.asObject(), first.asObject());
    // The field is static and would otherwise keep the object alive beyond this test and its
    // application.
    Main::dbl_face = rt::Dynamic();
}

}  // namespace
}  // namespace game::scripting
