/*
 * Checks game::ZipArchive against real archives that writeZip builds in a scratch folder: how
 * entry names are cleaned, how entries are listed and inflated, which archives are refused on
 * opening, and what extraction puts on disk. Tests open an archive through make, then call read or
 * extractTo on it. Where a refusal is expected, failure turns the thrown script error into text to
 * compare. Limits apply at two moments: the entry count when the archive is opened, the byte caps
 * while entries are read.
 */
#include "game/ZipArchive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/Registration.h"
#include "game/ZipEntry.h"
#include "game/archive/ZipFixture.h"
#include "runtime/ScriptException.h"
#include "support/TempPath.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using archivetest::FixtureEntry;
using archivetest::readFile;
using archivetest::writeZip;

class ZipArchiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerAllClasses(); }
    void SetUp() override {
        // The test's name is part of the path, so tests don't share a folder, and remove_all
        // clears what an aborted run left. Archives lie beside out/, not in it, so they never
        // count as extracted files.
        dir = testsupport::tempPath("zip-" +
                                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "out");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every call replaces the same a.zip, so the tests finish with one archive before making the
    // next.
    rt::Ref<ZipArchive> make(const std::vector<FixtureEntry>& entries, ZipArchive::Limits limits = {}) {
        const std::string path = (dir / "a.zip").string();
        writeZip(path, entries);
        return ZipArchive::open(path, limits);
    }
    // The error text of an operation that must fail.
    template <class F>
    static std::string failure(F&& f) {
        // Only ScriptException is caught. A std::runtime_error from writeZip escapes and fails the
        // test, so a broken fixture can't pass for a refusal.
        try {
            f();
        } catch (const rt::ScriptException& e) {
            return e.printable();
        }
        return "(no failure)";
    }

    fs::path dir;
};

TEST_F(ZipArchiveTest, SafePathKeepsRelativeNamesAndRefusesEscapes) {
    // An empty result means the name is refused. A whole ".." segment refuses the name even where
    // the path would stay inside: "a\..\x" gives "", not "x".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"mod.xml", "mod.xml"},
        {"a/b/c.txt", "a/b/c.txt"},
        {"a\\b\\c.txt", "a/b/c.txt"},  // "\" separates like "/"
        {"./a//b", "a/b"},
        {"a/..b/c", "a/..b/c"},  // only a whole ".." segment climbs
        {"/etc/passwd", ""},
        {"\\windows\\x", ""},
        {"C:/x", ""},
        {"c:x", ""},
        {"../x", ""},
        {"a/../../x", ""},
        {"a\\..\\x", ""},
        {"a/..", ""},
        {"", ""},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(ZipArchive::safePath(name), want) << name;
}

TEST_F(ZipArchiveTest, ListsEntriesInOrderAndReadsThemInflated) {
    const std::string big(100000, 'x');
    auto archive = make({{"mod.xml", "<mod/>", false}, {"data/", "", false}, {"data/big.txt", big, true}});
    ASSERT_EQ(archive->entries->items.size(), 3u);
    auto* mod = archive->entries->items[0].as<ZipEntry>();
    auto* folder = archive->entries->items[1].as<ZipEntry>();
    auto* file = archive->entries->items[2].as<ZipEntry>();
    EXPECT_EQ(mod->fileName.str(), "mod.xml");
    EXPECT_FALSE(mod->compressed);
    EXPECT_FALSE(folder->hasData());
    EXPECT_TRUE(file->compressed);
    // The size is the inflated one: 100000 equal letters deflate to far fewer bytes.
    EXPECT_EQ(file->fileSize, 100000);
    EXPECT_EQ(archive->read(*mod), "<mod/>");
    EXPECT_EQ(archive->read(*file), big);
}

TEST_F(ZipArchiveTest, RefusesLinkEntriesAndTooManyEntries) {
    // The refusal comes from opening: nothing is read or extracted here.
    EXPECT_NE(failure([&] {
                  make({{"mod.xml", "<mod/>"}, {"evil", "/etc", false, true}});
              }).find("link"),
              std::string::npos);
    ZipArchive::Limits few;
    // The limit is inclusive: three entries fail and two pass.
    few.entries = 2;
    EXPECT_NE(failure([&] { make({{"a", "1"}, {"b", "2"}, {"c", "3"}}, few); }).find("too many"), std::string::npos);
    EXPECT_EQ(make({{"a", "1"}, {"b", "2"}}, few)->entries->items.size(), 2u);
    // Not an archive at all.
    std::ofstream(dir / "bad.zip") << "PK but not really";
    EXPECT_NE(failure([&] { ZipArchive::open((dir / "bad.zip").string()); }).find("Cannot read archive"),
              std::string::npos);
}

TEST_F(ZipArchiveTest, CapsCountInflatedBytesPerEntryAndInTotal) {
    ZipArchive::Limits limits;
    limits.entryBytes = 1000;
    limits.totalBytes = 1500;
    auto archive =
        make({{"a", std::string(1000, 'a')}, {"b", std::string(1001, 'b')}, {"c", std::string(600, 'c')}}, limits);
    const auto& items = archive->entries->items;
    // Exactly 1000 bytes still fit the entry cap; 1001 do not. The order of the reads matters,
    // since the total adds up across them.
    EXPECT_EQ(archive->read(*items[0].as<ZipEntry>()).size(), 1000u);
    EXPECT_NE(failure([&] { archive->read(*items[1].as<ZipEntry>()); }).find("too large"), std::string::npos);
    // 1000 + the 1001 counted before the refusal already pass the total.
    EXPECT_NE(failure([&] { archive->read(*items[2].as<ZipEntry>()); }).find("too large"), std::string::npos);
}

TEST_F(ZipArchiveTest, DefaultCapsStopAnEntryThatInflatesPast256MiB) {
    // Zeros deflate about a thousandfold, so the archive stays small.
    auto archive = make({{"bomb", std::string((size_t(256) << 20) + 1, '\0')}});
    // The entry holds 268435457 bytes, one more than the cap.
    EXPECT_NE(failure([&] { archive->read(*archive->entries->items[0].as<ZipEntry>()); }).find("too large"),
              std::string::npos);
    EXPECT_LE(archive->inflatedBytes(), (uint64_t(256) << 20) + 64 * 1024);
}

TEST_F(ZipArchiveTest, ExtractWritesDataEntriesOnlyAndSkipsUnsafeNames) {
    auto archive = make({{"mod.xml", "<mod/>"},
                         {"empty.txt", ""},
                         {"dir/", ""},
                         {"a/b\\c.txt", "deep"},
                         {"../escape.txt", "no"},
                         {"/abs.txt", "no"},
                         {"C:/drive.txt", "no"}});
    // Unsafe names are passed over without an error, so the entries around them are still written.
    archive->extractTo((dir / "out").string());
    EXPECT_EQ(readFile(dir / "out" / "mod.xml"), "<mod/>");
    EXPECT_EQ(readFile(dir / "out" / "a" / "b" / "c.txt"), "deep");
    EXPECT_FALSE(fs::exists(dir / "out" / "empty.txt"));
    EXPECT_FALSE(fs::exists(dir / "out" / "dir"));
    // From out/, "../escape.txt" would land here.
    EXPECT_FALSE(fs::exists(dir / "escape.txt"));
    EXPECT_FALSE(fs::exists(dir / "out" / "C:"));
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir / "out"))
        if (e.is_regular_file()) ++files;
    // The count covers the whole tree, so it also catches a refused entry written under a changed
    // name, such as out/abs.txt.
    EXPECT_EQ(files, 2);
}

TEST_F(ZipArchiveTest, ExtractNeverWritesThroughALink) {
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "out" / "sub");
    // The target doesn't exist: a write through this link would create it, and the check for an
    // empty folder would see it.
    fs::create_symlink(dir / "elsewhere" / "target.txt", dir / "out" / "file.txt");
    auto folderLink = make({{"sub/x.txt", "through folder"}});
    EXPECT_NE(failure([&] { folderLink->extractTo((dir / "out").string()); }), "(no failure)");
    auto fileLink = make({{"file.txt", "through file"}});
    EXPECT_NE(failure([&] { fileLink->extractTo((dir / "out").string()); }), "(no failure)");
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
    // The target folder itself may not be a link either.
    fs::create_directory_symlink(dir / "elsewhere", dir / "linked");
    auto plain = make({{"x.txt", "x"}});
    EXPECT_NE(failure([&] { plain->extractTo((dir / "linked").string()); }), "(no failure)");
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

}  // namespace
}  // namespace game
