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
