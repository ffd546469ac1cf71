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

// "check-data data", as the modder types it in the game's folder, loads the same as the
// folder around it, with or without a closing slash.
TEST_F(CheckDataTest, TheDataFolderItselfLoadsAsItsRoot) {
    std::ostringstream root, rootErr;
    const int rootStatus = tool::checkData(std::filesystem::path(QUONDA_DATA_FIXTURE), root, rootErr);
    for (const char* given : {"/data", "/data/"}) {
        std::ostringstream out, err;
        EXPECT_EQ(tool::checkData(std::filesystem::path(std::string(QUONDA_DATA_FIXTURE) + given), out, err),
                  rootStatus)
            << given << err.str();
        EXPECT_EQ(out.str(), root.str()) << given;
    }
}

}  // namespace
}  // namespace datatest
