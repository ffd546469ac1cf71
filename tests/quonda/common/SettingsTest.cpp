/*
 * Exercises a settings store against real files in a temporary folder: loading parses a file into
 * a record of named entries, flushing writes the record back, and clearing empties both. Loaded
 * records are cached in the static Settings::settings, so tests drop that cache to act out a new
 * run while the files stay. The expected bytes spell out the stored form: a key with a 16-bit
 * length, a type byte and a value for each entry, closed by 0xFF 0xFF. Warnings are checked by
 * capturing standard output.
 */
#include "quonda/common/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "quonda/common/Data.h"
#include "quonda/common/Register.h"
#include "quonda/common/StorageEvent.h"
#include "quonda/event/Register.h"
#include "runtime/ClassInfo.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"
#include "support/TempPath.h"

namespace quonda::common {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty cache and a home folder that does not exist yet. Tests rely on the
// folder being absent, for example to show that refused names leave nothing on disk.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        event::registerClasses();
        registerClasses();
        home_ = testsupport::tempPath("settings-home");
        // Clears what an interrupted earlier run may have left under the same path.
        fs::remove_all(home_);
        setHome(home_);
        Settings::settings = nullptr;
    }
    void TearDown() override {
        // The cache lets go of its records before the collector runs, so that it no longer keeps
        // them reachable.
        Settings::settings = nullptr;
        rt::Collector::collect();
        fs::remove_all(home_);
    }

    // Changes the environment of the whole process, and the value outlasts the test until the next
    // SetUp replaces it. home_ is not changed, so path() and TearDown keep using the original
    // folder even when a test points the store elsewhere.
    static void setHome(const std::string& path) { ::setenv("QUONDA_HOME", path.c_str(), 1); }

    std::string path(const std::string& name) const { return home_ + "/" + name; }

    // Creates the home folder on demand, since SetUp leaves none, and replaces any earlier
    // content. Empty input gives a file of zero bytes.
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        fs::create_directories(home_);
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A file that cannot be opened gives an empty vector, the same result as an empty file.
    std::vector<uint8_t> readFile(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // A fresh run: the records of this run are forgotten, the files stay.
    static void restart() { Settings::settings = nullptr; }

    std::string home_;
};

// The mark stands where the 16-bit length of the next key would be, which is how a reader tells
// the end from another entry. Alone, it is a valid empty record.
const std::vector<uint8_t> kEndMark = {0xFF, 0xFF};

TEST_F(SettingsTest, OneRecordPerNameReadOnce) {
    auto first = Settings::load("settings");
    first->get("volume")->setInt(rt::Dynamic(3));
    // Holds a = 9: key length 1, the letter a, type 1 and four little-endian bytes. It is written
    // behind the back of the loaded record, so a second read would bring in a and lose the
    // unflushed volume.
    writeFile("settings", {0x01, 0x00, 0x61, 0x01, 0x09, 0x00, 0x00, 0x00, 0xFF, 0xFF});
    auto second = Settings::load("settings");
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->get("volume")->getInt().asInt(), 3);  // unflushed, and the file not read again
    EXPECT_FALSE(second->get("a")->hasData());
    EXPECT_NE(Settings::load("saves"), first);
}

TEST_F(SettingsTest, AMissingFileGivesAnEmptyRecordAndFlushCreatesIt) {
    auto s = Settings::load("settings");
    EXPECT_TRUE(s->isEmpty());
    EXPECT_FALSE(fs::exists(path("settings")));
    // Neither the file nor its folder exists at this point, so flush has to make both.
    s->flush();
    EXPECT_EQ(readFile("settings"), kEndMark);
}

TEST_F(SettingsTest, ValuesComeBackInTheNextRun) {
    {
        auto s = Settings::load("saves");
        s->get("slot")->forceObject()->get("name")->setString(rt::Dynamic("Meadow"));
        s->get("speed")->setFloat(rt::Dynamic(0.5));
        s->flush();
    }
    // Type 6 opens a nested object that ends with its own 0xFF 0xFF before the next outer key.
    // Type 3 is a string with a 16-bit length. Type 2 is a single-precision float: 0.5 is
    // 0x3F000000, stored low byte first. Since 0.5 is exact in that format, it can be compared
    // exactly after reloading.
    EXPECT_EQ(readFile("saves"),
              (std::vector<uint8_t>{0x04, 0x00, 's',  'l', 'o', 't',  0x06, 0x04, 0x00, 'n',  'a',  'm',  'e',
                                    0x03, 0x06, 0x00, 'M', 'e', 'a',  'd',  'o',  'w',  0xFF, 0xFF, 0x05, 0x00,
                                    's',  'p',  'e',  'e', 'd', 0x02, 0x00, 0x00, 0x00, 0x3F, 0xFF, 0xFF}));
    restart();
    auto s = Settings::load("saves");
    EXPECT_EQ(s->get("slot")->getObject()->get("name")->getString().str(), "Meadow");
    EXPECT_EQ(s->get("speed")->getFloat().asNumber(), 0.5);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(home_), fs::directory_iterator()), 1);
}

TEST_F(SettingsTest, AnUnreadableFileIsReportedAndKeptAside) {
    struct Case {
        const char* what;
        std::vector<uint8_t> content;
        bool broken;
        bool holdsA;
    };
    // The entry a = 7 is complete. The entry b announces a string of five bytes, but only one
    // follows and there is no end mark, so loading must keep a and drop b.
    const std::vector<uint8_t> cutLastEntry = {0x01, 0x00, 0x61, 0x01, 0x07, 0x00, 0x00, 0x00,
                                               0x01, 0x00, 0x62, 0x03, 0x05, 0x00, 0x68};
    const Case cases[] = {
        {"last entry cut", cutLastEntry, true, true},
        {"zero bytes", {}, true, false},
        {"only the end mark", kEndMark, false, false},
    };
    for (const auto& c : cases) {
        restart();
        // Each case starts from an empty folder; otherwise a settings.bad left by the previous
        // case could satisfy or spoil the checks.
        fs::remove_all(home_);
        writeFile("settings", c.content);
        ::testing::internal::CaptureStdout();
        auto s = Settings::load("settings");
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(s->get("a")->hasData(), c.holdsA) << c.what;
        EXPECT_FALSE(s->get("b")->hasData()) << c.what;
        if (c.broken) {
            EXPECT_NE(printed.find("Eof"), std::string::npos) << c.what << printed;
            EXPECT_NE(printed.find("WARNING: "), std::string::npos) << c.what << printed;
            // The damaged file is kept as it was before anything overwrites it.
            EXPECT_EQ(readFile("settings.bad"), c.content) << c.what;
            s->flush();
            EXPECT_EQ(readFile("settings.bad"), c.content) << c.what;
        } else {
            EXPECT_EQ(printed, "") << c.what;
            EXPECT_FALSE(fs::exists(path("settings.bad"))) << c.what;
        }
    }
    // The last case was never flushed, so this shows that loading a valid file leaves it as it
    // was.
    EXPECT_EQ(readFile("settings"), kEndMark);
}

// The game's settings file may hold any number (edited by hand, or by another version): one
// that is not finite, or outside what the options offer, showed on the options page as
// -9223372036854775808 and went back into the file as it was. The game's record reads each
// ranged number into its range (the default when it is not finite) with one line for each,
// and writes back only numbers inside; other keys and other records keep what they hold.
TEST_F(SettingsTest, TheGameRecordKeepsItsNumbersInsideTheirRanges) {
    const double inf = std::numeric_limits<double>::infinity();
    // Finite numbers go to the nearest end of their range, as 1e38 becomes 130 for fov. Infinities
    // and nan go to the default instead, so contrast reads 10. The value 0.1f is used because the
    // file holds single precision, and 0.1 as a double would not come back equal.
    const struct {
        const char* key;
        double stored;
        double read;
    } cases[] = {
        {"brightness", std::nan(""), 10}, {"contrast", inf, 10},     {"fov", 1e38, 130},
        {"bgm_vol", -inf, 0.6},          {"sfx_vol", -1e38, 0},      {"camera_smooth", 0.25, 0.25},
        {"look_sensitivity", 40, 10},     {"mouse_sensitivity", 0.1f, 0.1f},
    };
    {
        // The values are written through another record, which leaves numbers alone; the game's
        // own record would correct them on writing and the bad ones would never reach the disk.
        auto scratch = Settings::load("scratch");
        for (const auto& c : cases) scratch->get(c.key)->setFloat(rt::Dynamic(c.stored));
        scratch->get("other")->setFloat(rt::Dynamic(std::nan("")));
        scratch->flush();
    }
    fs::copy_file(path("scratch"), path("settings"));
    // The same bytes also go under a second name, to show that the correction depends on the
    // record and not on the keys.
    fs::copy_file(path("scratch"), path("saves"));
    restart();
    ::testing::internal::CaptureStdout();
    auto game = Settings::load(std::string(Settings::kGameFile));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FLOAT_EQ(rt::toNumber(game->get(c.key)->getFloat()), c.read);
        // A line is expected exactly when the value changed. nan equals nothing, so the negated
        // comparison counts it as changed, while 0.25 stays 0.25 and must not be reported.
        EXPECT_EQ(printed.find("the setting " + std::string(c.key) + " held") != std::string::npos,
                  !(c.stored == c.read))
            << printed;
    }
    EXPECT_NE(printed.find("WARNING: the setting brightness held nan, outside its range of -30 to 50; it is 10\n"),
              std::string::npos)
        << printed;
    EXPECT_TRUE(std::isnan(rt::toNumber(game->get("other")->getFloat())));
    EXPECT_TRUE(std::isnan(rt::toNumber(Settings::load("saves")->get("brightness")->getFloat())));

    // What a script stores meanwhile is brought inside as the record is written.
    game->get("brightness")->setFloat(rt::Dynamic(-inf));
    game->get("fov")->setFloat(rt::Dynamic(std::nan("")));
    game->flush();
    restart();
    ::testing::internal::CaptureStdout();
    auto again = Settings::load(std::string(Settings::kGameFile));
    // Silence on reloading proves that the file itself now holds only numbers inside their ranges.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(rt::toNumber(again->get("brightness")->getFloat()), 10);
    EXPECT_EQ(rt::toNumber(again->get("fov")->getFloat()), 95);
    // Contrast was corrected on loading and not set again, so the corrected value must have been
    // written by the flush.
    EXPECT_EQ(rt::toNumber(again->get("contrast")->getFloat()), 10);
}

TEST_F(SettingsTest, ClearWritesTheEmptyRecordAndTellsTheListeners) {
    auto s = Settings::load("settings");
    s->get("a")->setInt(rt::Dynamic(1));
    s->get("b")->setString(rt::Dynamic("x"));
    // Asking for an entry creates it without data, and such an entry must not be announced when
    // the record is cleared.
    s->get("c");
    s->flush();
    std::vector<std::string> heard;
    s->addEventListener(rt::String("updated"), rt::makeFunction([&](rt::Args a) {
                            heard.push_back(a[0].as<StorageEvent>()->id.str());
                            return rt::Dynamic();
                        }));
    // No flush follows: clear has to write the file itself.
    s->clear();
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(readFile("settings"), kEndMark);
}

TEST_F(SettingsTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    auto s = Settings::load("settings");
    s->get("a")->setInt(rt::Dynamic(1));
    s->flush();
    const std::vector<uint8_t> good = readFile("settings");
    s->get("a")->setInt(rt::Dynamic(2));
    // The temporary file cannot be made: its name is taken by a folder.
    fs::create_directories(path("settings.tmp"));
    ::testing::internal::CaptureStdout();
    s->flush();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the start, so the warning must be the first thing
    // printed.
    EXPECT_EQ(printed.rfind("WARNING: ", 0), 0u) << printed;
    EXPECT_EQ(readFile("settings"), good);
    // The record keeps the new value after the failure, so the change is not lost from memory.
    EXPECT_EQ(s->get("a")->getInt().asInt(), 2);

    // A record that cannot be turned into bytes raises before the file is touched.
    fs::remove_all(path("settings.tmp"));
    // A string's length is stored in 16 bits, so 70000 exceeds the largest possible value of
    // 65535. Unlike a failed write, which only prints a warning, this reaches the caller as an
    // error.
    s->get("long")->setString(rt::Dynamic(std::string(70000, 'x')));
    testsupport::expectScriptError([&] { s->flush(); }, "Overflow");
    EXPECT_EQ(readFile("settings"), good);
}

TEST_F(SettingsTest, AFolderThatCannotBeMadeIsAFailedWrite) {
    writeFile("plain-file", {1});
    // A regular file stands where a parent folder would be needed, so the folder cannot be
    // created. Loading still gives a usable record, and only the flush reports the problem.
    setHome(path("plain-file") + "/below");
    auto s = Settings::load("settings");
    s->get("a")->setInt(rt::Dynamic(1));
    ::testing::internal::CaptureStdout();
    s->flush();
    EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("WARNING: ", 0), 0u);
}

TEST_F(SettingsTest, NamesStayInsideTheStorageFolder) {
    const char* names[] = {"../escape", "a/b", "/etc/passwd", "", ".", "..", "x y", "name\n"};
    for (const char* name : names) {
        // The message ends with the refused name exactly as given, including an empty one or one
        // with a line break.
        testsupport::expectScriptError([&] { Settings::load(name); },
                                       std::string("Invalid storage file name: ") + name);
    }
    EXPECT_FALSE(fs::exists(home_));
    // Letters, digits, hyphens, dots and underscores are accepted together; a dot is refused only
    // when the name is nothing but one or two of them.
    EXPECT_NE(Settings::load("keys-2.v1_b"), nullptr);
}

TEST_F(SettingsTest, ReachableByName) {
    const rt::Dynamic cls = Settings::staticClassInfo()->classValue();
    const rt::Dynamic s = rt::callMethod(cls, "load", std::vector<rt::Dynamic>{rt::Dynamic("settings")});
    EXPECT_EQ(rt::toText(rt::readMember(s, "__file", false)).str(), "settings");
    rt::callMethod(rt::callMethod(s, "get", std::vector<rt::Dynamic>{rt::Dynamic("k")}), "setBool",
                   std::vector<rt::Dynamic>{rt::Dynamic(true)});
    rt::callMethod(s, "flush", {});
    // A boolean is type 4 followed by a single byte, here 1 for true.
    EXPECT_EQ(readFile("settings"), (std::vector<uint8_t>{0x01, 0x00, 'k', 0x04, 0x01, 0xFF, 0xFF}));
    // Scripts and C++ must see the same cache object, not a copy of it.
    EXPECT_EQ(rt::readMember(cls, "settings", false).asObject(), Settings::settings.get());
}

}  // namespace
}  // namespace quonda::common
