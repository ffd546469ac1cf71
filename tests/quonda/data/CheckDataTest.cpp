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
    EXPECT_NE(err.str().find("has no data folder"), std::string::npos);
}

}  // namespace
}  // namespace datatest
