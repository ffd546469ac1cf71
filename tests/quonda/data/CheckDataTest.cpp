#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "CheckDataCommand.h"
#include "DataFixture.h"

namespace datatest {
namespace {

class CheckDataTest : public DataFixture {};

TEST_F(CheckDataTest, TheFixtureFolderPrintsItsProblemsAndFails) {
    std::ostringstream out, err;
    const int status = tool::checkData(std::filesystem::path(QUONDA_DATA_FIXTURE), out, err);
    EXPECT_EQ(out.str(),
              "Parse Error: data/ui/ui.xml:data:4: Unexpected token: \"is\" [Data]:broken\n"
              "Enable Mod: Core\n"
              "Overwrite Data[item]: stone\n"
              "No Data[item] found: clay\n"
              "Overwrite Text: ui.title\n"
              "stone weighs 3\n"
              "Enable Mod: Tweaks\n"
              "Failed to load mod: Broken\nMissing requirements: [Missing Mod]\n"
              "title: Quonda, tweaked\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(status, 1);
}

// A mod whose included file is not XML loads without it in the game; the check reports
// the file with the reader's error and its line, as the game does, and fails. So does a
// mod whose included file is missing.
TEST_F(CheckDataTest, AnIncludedFileThatCannotBeReadFailsTheCheck) {
    write("data/ui/ui.xml", "<ui/>");
    writeMod("data/core", "Core");
    struct Case {
        const char* name;
        const char* file;  // the included file's text, or null for none
        const char* line;
    };
    const Case cases[] = {
        {"broken", "<data>\n<lang id=\"en\">\n</data>\n",
         "Warning: cannot include \"data/mods/m/more.xml\", Xml parse error: Start-end tags mismatch at line 3, "
         "column "},
        {"missing", nullptr, "Warning: cannot include \"data/mods/m/more.xml\", asset does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder->base() / "data" / "mods");
        writeMod("data/mods/m", "M", "", "<include id=\"more.xml\"/>");
        if (c.file) write("data/mods/m/more.xml", c.file);
        std::ostringstream out, err;
        EXPECT_EQ(tool::checkData(folder->base(), out, err), 1);
        EXPECT_NE(out.str().find(c.line), std::string::npos) << out.str();
        EXPECT_EQ(err.str(), "");
    }
}

TEST_F(CheckDataTest, AFolderWithoutDataIsRefused) {
    std::ostringstream out, err;
    EXPECT_EQ(tool::checkData(folder->base() / "nothing", out, err), 2);
    EXPECT_NE(err.str().find("neither a data folder nor a folder holding data/"), std::string::npos);
}

// "check-data data", as the modder types it in the game's folder, loads the folder around
// it, with or without a closing slash: the same mods load and fail as from the root. (A
// load in a process that loaded before also reports what it overwrites of the first.)
TEST_F(CheckDataTest, TheDataFolderItselfLoadsAsItsRoot) {
    for (const char* given : {"/data", "/data/"}) {
        std::ostringstream out, err;
        EXPECT_EQ(tool::checkData(std::filesystem::path(std::string(QUONDA_DATA_FIXTURE) + given), out, err), 1)
            << given << err.str();
        for (const char* line : {"Enable Mod: Core\n", "Enable Mod: Tweaks\n", "Failed to load mod: Broken\n"})
            EXPECT_NE(out.str().find(line), std::string::npos) << given << " " << line << out.str();
        EXPECT_EQ(err.str(), "") << given;
    }
}

}  // namespace
}  // namespace datatest
