/*
 * Drives Assets against real files written by AssetFolder: a call starts a load, pumpLoads lets it
 * finish, and a callback receives the result. Cached loads keep one record for each path string;
 * later callers join it while it is loading and are answered at once afterwards, even if the load
 * failed. The counters, the hook and the cache maps are static, so the fixture sets them up anew
 * for each test and finishes pending loads before clearing them.
 */
#include "quonda/common/Assets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Image.h"
#include "platform/internal/BytesBlob.h"
#include "quonda/app/Application.h"
#include "quonda/common/Font.h"
#include "quonda/common/ImageData.h"
#include "quonda/common/Key.h"
#include "quonda/common/Keyboard.h"
#include "quonda/common/Register.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "support/AssetFolder.h"

namespace quonda::common {

using app::Application;

namespace {

using testsupport::pumpLoads;

class AssetsTest : public ::testing::Test {
protected:
    AssetsTest() : folder("assets") {}

    void SetUp() override {
        registerClasses();
        Assets::reset();
        // Assets::reset keeps the caches, so they are replaced here. Otherwise an image loaded by
        // one test would answer the next one without a file being read.
        for (rt::Dynamic* map : {&Assets::imageCache, &Assets::fontCache, &Assets::keyboardCache, &Assets::soundCache,
                                 &Assets::readableImages, &Assets::generateMipmaps})
            *map = rt::Dynamic(rt::make<rt::StringMap>());
        // Must follow the reset above, which clears the hook.
        Assets::onRequestComplete = rt::makeFunction(
            [this](rt::Args) {
                ++hookCalls;
                return rt::Dynamic();
            },
            0);
        folder.writePng("data/img.png", 300, 200, 0xff00ff00);
        folder.writePng("data/fonts/page.png", 16, 16, 0xffffffff);
    }
    void TearDown() override {
        // Pending loads are finished first, so that none of them completes after the counters and
        // the hook have been reset.
        pumpLoads();
        Assets::reset();
        // Drops the error handler, since a test may have installed one that refers to its own
        // local vector.
        Application::setCriticalError(rt::Dynamic());
    }

    // A callback that records what it gets.
    rt::Dynamic recorder(std::vector<rt::Dynamic>& into) {
        // The vector is captured by reference and must outlive the load that reports to it. A call
        // without arguments is recorded as null.
        return rt::makeFunction(
            [&into](rt::Args args) {
                into.push_back(args.empty() ? rt::Dynamic() : args[0]);
                return rt::Dynamic();
            },
            1);
    }
    void expectCounters(int32_t started, int32_t finished) {
        // Requests count up when a load is asked for and requests_complete when it is answered, so
        // equal numbers mean that nothing is outstanding.
        EXPECT_EQ(Assets::requests, started);
        EXPECT_EQ(Assets::requests_complete, finished);
    }
    // The value is a Dynamic so that tests can also store things that only look like true.
    static void flag(rt::Dynamic& map, const char* path, rt::Dynamic value) {
        map.as<rt::StringMap>()->set(path, value);
    }

    testsupport::AssetFolder folder;
    int hookCalls = 0;
};

TEST_F(AssetsTest, ACachedImageLoadsOnceAndAnswersLaterRequestsAtOnce) {
    std::vector<rt::Dynamic> first, second;
    Assets::loadImageCached("data/img.png", recorder(first));
    // Never inside the call: the result comes when the frame pumps.
    EXPECT_TRUE(first.empty());
    expectCounters(1, 0);
    ASSERT_TRUE(pumpLoads());
    ASSERT_EQ(first.size(), 1u);
    auto* image = first[0].as<platform::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->get_realWidth(), 300);
    expectCounters(1, 1);
    EXPECT_EQ(hookCalls, 1);

    // filesRead keeps counting across loads, so the tests compare it with an earlier reading.
    const int64_t reads = platform::Assets::filesRead();
    Assets::loadImageCached("data/img.png", recorder(second));
    ASSERT_EQ(second.size(), 1u);
    // The cache hands out the same image object and not a copy, so callers share it.
    EXPECT_EQ(second[0].as<platform::Image>(), image);
    expectCounters(2, 2);
    // A cache hit counts as a request and a completion but does not run the hook again.
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(platform::Assets::filesRead(), reads);
}

TEST_F(AssetsTest, RequestsWhileLoadingJoinAndFailuresStayCachedAsNull) {
    std::vector<std::string> got;
    const int64_t reads = platform::Assets::filesRead();
    Assets::loadSoundCached("data/none.ogg", rt::makeFunction(
                                                 [&](rt::Args) {
                                                     got.push_back("first");
                                                     return rt::Dynamic();
                                                 },
                                                 1));
    Assets::loadSoundCached("data/none.ogg", rt::makeFunction(
                                                 [&](rt::Args a) {
                                                     got.push_back(a[0].isNull() ? "second null" : "second");
                                                     return rt::Dynamic();
                                                 },
                                                 1));
    ASSERT_TRUE(pumpLoads());
    // Callers waiting on one record are answered in the order they asked.
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second null"}));
    expectCounters(2, 2);
    // The two requests shared one attempt, which counts as a read although the file does not
    // exist.
    EXPECT_EQ(platform::Assets::filesRead() - reads, 1);

    // The failure is kept: null at once, and the platform is not asked again.
    std::vector<rt::Dynamic> later;
    Assets::loadSoundCached("data/none.ogg", recorder(later));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_TRUE(later[0].isNull());
    expectCounters(3, 3);
    EXPECT_EQ(platform::Assets::filesRead() - reads, 1);
}

TEST_F(AssetsTest, AFontCountsTwoUnitsWhetherItLoadsOrFails) {
    folder.write("data/fonts/good.fnt", "<font><info smooth='1' size='16'/><common lineHeight='20'/><pages><page id='0' file='page.png'/></pages><chars/></font>");
    folder.write("data/fonts/nopage.fnt", "<font><pages><page file='missing.png'/></pages></font>");
    folder.write("data/fonts/broken.fnt", "<font><pages>");
    struct Case {
        const char* path;
        bool loads;
    };
    // The failures cover three stages: a font whose page image is missing, a font file that does
    // not exist, and XML that breaks off.
    const Case cases[] = {
        {"data/fonts/good.fnt", true},
        {"data/fonts/nopage.fnt", false},
        {"data/fonts/none.fnt", false},
        {"data/fonts/broken.fnt", false},
    };
    for (const Case& c : cases) {
        // Only the counters start over. Each path is new to the font cache, so its first request
        // is still a real load.
        Assets::reset();
        std::vector<rt::Dynamic> got;
        Assets::loadFontCached(c.path, recorder(got));
        ASSERT_TRUE(pumpLoads()) << c.path;
        ASSERT_EQ(got.size(), 1u) << c.path;
        EXPECT_EQ(got[0].isNull(), !c.loads) << c.path;
        // A font adds two units at the start and both must complete on every way out. Even
        // none.fnt, which has no file to name a page, ends at 2 of 2, so progress cannot hang on a
        // failed font.
        EXPECT_EQ(Assets::requests, 2) << c.path;
        EXPECT_EQ(Assets::requests_complete, 2) << c.path;
        // A hit counts both units at once.
        Assets::loadFontCached(c.path, recorder(got));
        // The vector now holds the first answer and the immediate second one, and the counters
        // have gone from 2 to 4. This holds for failed fonts too, whose null is cached.
        EXPECT_EQ(got.size(), 2u) << c.path;
        EXPECT_EQ(Assets::requests, 4) << c.path;
        EXPECT_EQ(Assets::requests_complete, 4) << c.path;
    }
    // A hit: the font comes at once.
    std::vector<rt::Dynamic> fonts;
    // Still cached from the loop, because the resets there left the caches alone.
    Assets::loadFontCached("data/fonts/good.fnt", recorder(fonts));
    ASSERT_EQ(fonts.size(), 1u);
    auto* font = fonts[0].as<common::Font>();
    ASSERT_NE(font, nullptr);
    // The page name in the font file is resolved against the font's own folder.
    EXPECT_EQ(font->file.view(), "data/fonts/page.png");
    EXPECT_TRUE(font->smooth);
    auto* page = font->userData.as<platform::Image>();
    ASSERT_NE(page, nullptr);
    // Smooth fonts get their page's mipmaps.
    EXPECT_EQ(page->mipmapLevels(), 4);
}

TEST_F(AssetsTest, FlagMapsCountOnlyTheBooleanTrue) {
    folder.writePng("data/a.png", 8, 8, 0xff000000);
    folder.writePng("data/b.png", 8, 8, 0xff000000);
    flag(Assets::generateMipmaps, "data/a.png", rt::Dynamic(true));
    flag(Assets::readableImages, "data/a.png", rt::Dynamic(true));
    flag(Assets::generateMipmaps, "data/b.png", rt::Dynamic("true"));
    flag(Assets::readableImages, "data/b.png", rt::Dynamic(1));
    // The starting values differ from the expected ones, so a callback that did not run would fail
    // the checks below.
    int32_t levelsSeen[2] = {-1, -1};
    bool readable[2] = {false, true};
    const char* paths[] = {"data/a.png", "data/b.png"};
    for (int i = 0; i < 2; ++i)
        Assets::loadImage(paths[i], rt::makeFunction(
                                        [&, i](rt::Args a) {
                                            levelsSeen[i] = a[0].as<platform::Image>()->mipmapLevels();
                                            readable[i] = a[0].as<platform::Image>()->isReadable();
                                            return rt::Dynamic();
                                        },
                                        1));
    ASSERT_TRUE(pumpLoads());
    // An 8 by 8 image has log2 of 8 = 3 levels.
    EXPECT_EQ(levelsSeen[0], 3);
    EXPECT_TRUE(readable[0]);
    // The string "true" and the number 1 do not switch a flag on, so this image gets no mipmaps
    // and stays unreadable.
    EXPECT_EQ(levelsSeen[1], 0);
    EXPECT_FALSE(readable[1]);
}

TEST_F(AssetsTest, GetLevelsIsTheCeilingOfTheLargerSidesLog2) {
    struct Case {
        int32_t w, h, levels;
    };
    // The larger side decides, rounded up to the next power of two: 300 lies between 2^8 and 2^9
    // and gives 9, while 2049 is just past 2^11 and gives 12. An exact power such as 1024 is not
    // rounded further, and a 1 by 1 image needs no levels.
    const Case cases[] = {{256, 256, 8}, {300, 200, 9}, {2049, 16, 12}, {1, 1, 0}, {1024, 600, 10}, {1025, 1, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(Assets::getLevels(platform::Image::create(c.w, c.h)), c.levels) << c.w << "x" << c.h;
}

TEST_F(AssetsTest, TheNullImagePathAnswersAtOnceUncounted) {
    std::vector<rt::Dynamic> got;
    Assets::loadImageCached("null", recorder(got));
    // Answered inside the call, without pumpLoads, unlike the first load of a real path.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].isNull());
    expectCounters(0, 0);
    EXPECT_FALSE(Assets::imageCache.as<rt::StringMap>()->exists("null"));
}

TEST_F(AssetsTest, ResetClearsCountersAndHookButKeepsTheCaches) {
    std::vector<rt::Dynamic> got;
    Assets::loadImageCached("data/img.png", recorder(got));
    ASSERT_TRUE(pumpLoads());
    Assets::reset();
    expectCounters(0, 0);
    EXPECT_TRUE(Assets::onRequestComplete.isNull());
    Assets::loadImageCached("data/img.png", recorder(got));
    EXPECT_EQ(got.size(), 2u);
    // The image was still cached, so this request is answered at once and the fresh counters go
    // straight to 1 and 1.
    expectCounters(1, 1);
}

TEST_F(AssetsTest, TwoSpellingsOfOnePathAreTwoLoads) {
    const int64_t reads = platform::Assets::filesRead();
    std::vector<rt::Dynamic> got;
    Assets::loadImageCached("data/img.png", recorder(got));
    // Both spellings name the same file on disk, but the cache key is the path string as given.
    Assets::loadImageCached("data/./img.png", recorder(got));
    ASSERT_TRUE(pumpLoads());
    EXPECT_EQ(platform::Assets::filesRead() - reads, 2);
    EXPECT_EQ(Assets::imageCache.as<rt::StringMap>()->size(), 2u);
    // The two loads produced separate image objects.
    EXPECT_NE(got[0].asObject(), got[1].asObject());
}

TEST_F(AssetsTest, DataAndTextLoadAfreshAndStayInsideTheRoots) {
    // The accented letter takes two bytes in UTF-8, so five characters make the 6 bytes expected
    // below.
    folder.write("data/t.txt", "h\xc3\xa9llo");
    const int64_t reads = platform::Assets::filesRead();
    // Completions come in any order across loads: one recorder each.
    std::vector<rt::Dynamic> text1, text2, bytes, climbing, absolute;
    Assets::loadText("data/t.txt", recorder(text1));
    Assets::loadText("data/t.txt", recorder(text2));
    Assets::loadData("data/t.txt", recorder(bytes));
    // This path climbs out of the asset folder and the next one is absolute. Both are refused with
    // null and without a read, which leaves 3 reads for 5 requests.
    Assets::loadText("../secret.txt", recorder(climbing));
    Assets::loadData("/etc/hostname", recorder(absolute));
    ASSERT_TRUE(pumpLoads());
    EXPECT_EQ(platform::Assets::filesRead() - reads, 3);
    for (auto* got : {&text1, &text2, &bytes, &climbing, &absolute}) ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ(text1[0].stringView(), "h\xc3\xa9llo");
    EXPECT_EQ(text2[0].stringView(), "h\xc3\xa9llo");
    ASSERT_NE(bytes[0].as<platform::internal::BytesBlob>(), nullptr);
    EXPECT_EQ(bytes[0].as<platform::internal::BytesBlob>()->bytes().size(), 6u);
    EXPECT_TRUE(climbing[0].isNull());
    EXPECT_TRUE(absolute[0].isNull());
    // Refused paths count as completed too, so the totals still match.
    expectCounters(5, 5);
}

TEST_F(AssetsTest, KeyboardLayoutsReadTheirDirectKeys) {
    // The layout holds the awkward cases: a repeated name, a type in the wrong case, a key without
    // a name and a key nested inside a group.
    folder.write("data/kb.xml",
                 "<keyboard><key name='a' type='medium' icon='up_arrow'>A</key><key name='b' type='Large'/>"
                 "<key>no name</key><key name='a'>second</key><group><key name='deep'/></group>"
                 "<key name='c' type='large'>C</key><key name='m' type='medium' icon='left_arrow'/></keyboard>");
    std::vector<rt::Dynamic> got;
    Assets::loadKeyboardCached("data/kb.xml", recorder(got));
    ASSERT_TRUE(pumpLoads());
    ASSERT_EQ(got.size(), 1u);
    auto* keyboard = got[0].as<Keyboard>();
    ASSERT_NE(keyboard, nullptr);
    auto* keys = keyboard->keys.as<rt::StringMap>();
    // The four are a, b, c and m. The key without a name is skipped, and deep is skipped because
    // only direct children of the root are read.
    EXPECT_EQ(keys->size(), 4u);
    EXPECT_FALSE(keys->exists("deep"));
    EXPECT_EQ(keys->get("c").as<Key>()->type, Keyboard::TYPE_LARGE);
    auto* m = keys->get("m").as<Key>();
    EXPECT_EQ(m->type, Keyboard::TYPE_MEDIUM);
    EXPECT_EQ(m->icon.stringView(), "left_arrow");
    auto* a = keys->get("a").as<Key>();
    EXPECT_EQ(a->text.view(), "second");  // the later key of a name wins
    // The later key replaces the earlier one whole: it has no type or icon of its own, so it falls
    // back to small and null and does not inherit medium and up_arrow.
    EXPECT_EQ(a->type, Keyboard::TYPE_SMALL);
    EXPECT_TRUE(a->icon.isNull());
    auto* b = keys->get("b").as<Key>();
    EXPECT_EQ(b->type, Keyboard::TYPE_SMALL);  // the type is compared exactly
    // A key without content gets an empty text.
    EXPECT_EQ(b->text.view(), "");
    expectCounters(1, 1);
    Assets::loadKeyboardCached("data/kb.xml", recorder(got));
    EXPECT_EQ(got.size(), 2u);
    expectCounters(2, 2);
}

TEST_F(AssetsTest, ACallbackErrorStopsNeitherTheOthersNorTheCount) {
    std::vector<rt::Dynamic> reported, got;
    Application::setCriticalError(recorder(reported));
    // The first callback throws, while the second waits on the same record and must still be
    // answered.
    Assets::loadImageCached("data/img.png",
                            rt::makeFunction([](rt::Args) -> rt::Dynamic { rt::throwError("cb failed"); }, 1));
    Assets::loadImageCached("data/img.png", recorder(got));
    ASSERT_TRUE(pumpLoads());
    EXPECT_EQ(got.size(), 1u);
    // The failed callback's request is counted as complete as well, or the counters would stay
    // apart.
    expectCounters(2, 2);
    ASSERT_EQ(reported.size(), 1u);
    // The error goes to the critical error handler with its message, and only once.
    EXPECT_EQ(reported[0].stringView(), "cb failed");
}

TEST_F(AssetsTest, ScriptsReachTheRecordsByName) {
    // The class value is what scripts use to reach the static members by name.
    const rt::Dynamic cls = Assets::staticClassInfo()->classValue();
    // makeImageData without its second argument makes a record that does not load.
    const rt::Dynamic record =
        rt::callFunction(rt::Dynamic(), rt::readMember(cls, "makeImageData", true), std::vector<rt::Dynamic>{"x.png"});
    ASSERT_NE(record.as<ImageData>(), nullptr);
    // The record counts as loading from the start, although no load was begun for it.
    EXPECT_TRUE(rt::readMember(record, "loading", true).asBool());
    std::vector<rt::Dynamic> got;
    rt::callMethod(record, "addComplete", std::vector<rt::Dynamic>{recorder(got)});
    // While loading is true a callback is only queued.
    EXPECT_TRUE(got.empty());
    // Calling imageLoaded by hand finishes the record: it stores the value, answers the queued
    // callback, clears loading and drops the queue.
    rt::callMethod(record, "imageLoaded", std::vector<rt::Dynamic>{rt::Dynamic("done")});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].stringView(), "done");
    EXPECT_FALSE(rt::readMember(record, "loading", true).asBool());
    EXPECT_TRUE(rt::readMember(record, "onComplete", true).isNull());
    EXPECT_EQ(rt::readMember(record, "image", true).stringView(), "done");
    // Working on a record directly bypasses the counters, which belong to the load functions.
    expectCounters(0, 0);
    EXPECT_EQ(rt::toInt(rt::readMember(cls, "requests", true)), 0);
}

}  // namespace
}  // namespace quonda::common
