/*
 * Checks what a language does with the layout and font its file names, when these load, fail or
 * are not there at all. A load call merely starts the work; pumpLoads delivers the results, so the
 * state is checked both before and after it. Until a layout arrives, and whenever one fails, the
 * language keeps what it had, which at first is Lang::defaultKeyboard.
 */
#include "LangFixture.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Key.h"
#include "quonda/common/Keyboard.h"
#include "quonda/common/MutableKey.h"
#include "quonda/common/MutableKeyText.h"
#include "support/AssetFolder.h"

namespace quonda::common {
namespace {

// Language files name their layout and font by paths relative to their folder; the loads
// arrive later, on the main thread.
class LanguageAssetsTest : public testing::LangFixture {
protected:
    LanguageAssetsTest() : folder("lang_assets") {}

    void SetUp() override {
        // The base sets defaultKeyboard to null, so it has to run before the layout is put in
        // place below.
        LangFixture::SetUp();
        Assets::reset();
        Assets::keyboardCache = rt::Dynamic(rt::make<rt::StringMap>());
        Assets::fontCache = rt::Dynamic(rt::make<rt::StringMap>());
        folder.write("data/lang/kb.xml", "<keyboard><key name='Enter' type='medium'>Go</key></keyboard>");
        defaultLayout = rt::make<Keyboard>(element("<k><key name='Enter'>Default</key></k>"));
        Lang::defaultKeyboard = defaultLayout;
    }
    void TearDown() override {
        // Delivers loads still under way while the registry and the folder exist, so they do not
        // land in the next test.
        testsupport::pumpLoads();
        Assets::reset();
        LangFixture::TearDown();
    }

    testsupport::AssetFolder folder;
    rt::Ref<Keyboard> defaultLayout;
};

TEST_F(LanguageAssetsTest, ALayoutThatFailsToLoadKeepsTheOneInPlace) {
    load("<lang id='en' keyboard='kb.xml' font='missing.fnt'/>", "data/lang/");
    // The folder holds just kb.xml, so this layout, like the font above, is bound to fail.
    load("<lang id='de' keyboard='missing.xml'/>", "data/lang/");
    EXPECT_EQ(Lang::getLang("en")->keyboard.get(), defaultLayout.get());  // until the load arrives
    ASSERT_TRUE(testsupport::pumpLoads());
    // Held by reference, so the layout stays alive and the later check can compare identity.
    rt::Ref<Keyboard> loaded = Lang::getLang("en")->keyboard;
    ASSERT_NE(loaded.get(), defaultLayout.get());
    EXPECT_EQ(loaded->getKey("Enter")->text.str(), "Go");
    EXPECT_FALSE(Lang::getLang("en")->font);
    EXPECT_EQ(Lang::getLang("de")->keyboard.get(), defaultLayout.get());

    // A later file naming a layout that is not there leaves the loaded one.
    load("<lang id='en' keyboard='gone.xml'/>", "data/lang/");
    ASSERT_TRUE(testsupport::pumpLoads());
    EXPECT_EQ(Lang::getLang("en")->keyboard.get(), loaded.get());

    Lang::setLang("de");
    // One cached key is used across both switches; its caption goes from "Default" to "Go" without
    // being fetched again.
    auto* enter = Lang::getKeyByName("Enter").as<MutableKey>();
    EXPECT_EQ(enter->getText()->get().stringView(), "Default");
    Lang::setLang("en");
    EXPECT_EQ(enter->getText()->get().stringView(), "Go");
}

TEST_F(LanguageAssetsTest, WithoutAnyLayoutKeyLabelsArePlaceholders) {
    // Cleared before the load, because a language takes the default layout when it is created.
    Lang::defaultKeyboard = nullptr;
    load("<lang id='en' keyboard='missing.xml'/>", "data/lang/");
    ASSERT_TRUE(testsupport::pumpLoads());
    EXPECT_FALSE(Lang::getLang("en")->keyboard);
    Lang::setLang("en");
    // The placeholder caption is "?" followed by the key's name.
    EXPECT_EQ(Lang::getKeyByName("Enter").as<MutableKey>()->getText()->get().stringView(), "?Enter");
}

}  // namespace
}  // namespace quonda::common
