#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CheckDataCommand.h"
#include "game/Main.h"
#include "quonda/common/NameGenerator.h"
#include "quonda/data/DataFixture.h"
#include "render/AreaRenderer.h"
#include "runtime/ArrayObj.h"

namespace gamedata {

// The repository's data folder loaded as the developer tool's check-data command loads it:
// through the data loader, with the game's element kinds installed as the game root does.
class GameDataFixture : public datatest::DataFixture {
protected:
    static inline const std::filesystem::path kRoot{QUONDA_SOURCE_ROOT};

    void SetUp() override {
        DataFixture::SetUp();
        resetGameTables();
        game::Main::makeImages();
        game::Main::installDataHooks();
    }
    void TearDown() override {
        resetGameTables();
        DataFixture::TearDown();
    }
    static void resetGameTables() {
        game::Main::resetEntries();
        game::Main::error = false;
        game::Main::NO_TEX = false;
        quonda::common::NameGenerator::orig_names = nullptr;
        quonda::common::NameGenerator::names = nullptr;
        render::AreaRenderer::packed = rt::make<rt::ArrayObj>();
    }
    // Loads the data; the lines the load printed.
    std::vector<std::string> load(int* status = nullptr) {
        std::ostringstream out, err;
        const int result = tool::checkData(kRoot, out, err);
        if (status) *status = result;
        EXPECT_EQ(err.str(), "");
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

}  // namespace gamedata
