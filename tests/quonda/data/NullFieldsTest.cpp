// The loader's tables kept in statics that scripts can write by name: a table a mod's
// script clears while the load is filling it is made again, and the entry lands in the new
// one instead of in freed or null memory.

#include <gtest/gtest.h>

#include <string>

#include "DataFixture.h"
#include "quonda/data/ModInfo.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"

namespace datatest {
namespace {

using quonda::data::ModHandler;

class DataNullFieldsTest : public DataFixture {
protected:
    // Writes a static of the loader as a script does: through its class, by name.
    static void clearStatic(const char* field) {
        const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.ModHandler");
        ASSERT_NE(c, nullptr);
        rt::writeMember(c->classValue(), field, rt::Dynamic(), true);
    }
};

// A skin's colour expression that clears the skin table: the skin goes into a fresh table.
TEST_F(DataNullFieldsTest, ASkinTableClearedByItsColourIsMadeAgain) {
    int ran = 0;
    quonda::eventscript::EventHandler::setGlobal("clearSkins", rt::makeFunction(
                                                                   [&ran](rt::Args) {
                                                                       ++ran;
                                                                       clearStatic("window_ui");
                                                                       return rt::Dynamic(0x10203);
                                                                   },
                                                                   0));
    writeMod("data/core", "Core", "", "<windowUI id=\"solid\" color=\"getGlobal('clearSkins')()\"/>");
    ASSERT_TRUE(load());
    EXPECT_EQ(ran, 1);
    ASSERT_NE(ModHandler::window_ui.get(), nullptr);
    EXPECT_TRUE(ModHandler::window_ui->exists("solid"));
}

// A mod's choice of which mods to enable that clears the mod list: the mod is still listed.
TEST_F(DataNullFieldsTest, AModListClearedByTheEnableChoiceIsMadeAgain) {
    const rt::Dynamic kept = ModHandler::shouldEnable;
    ModHandler::shouldEnable = rt::makeFunction(
        [](rt::Args) {
            clearStatic("mods");
            return rt::Dynamic(true);
        },
        1);
    writeMod("data/core", "Core");
    const bool loaded = load();
    ModHandler::shouldEnable = kept;
    ASSERT_TRUE(loaded);
    ASSERT_NE(ModHandler::mods.get(), nullptr);
    ASSERT_EQ(ModHandler::mods->length(), 1);
    EXPECT_EQ(ModHandler::mods->get(0).as<quonda::data::ModInfo>()->name.str(), "Core");
}

}  // namespace
}  // namespace datatest
