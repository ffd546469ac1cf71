/*
 * Gives each data test a game folder of its own, clean loader state and a record of the console. A
 * test writes its files, calls load() or the loader directly, and then searches the captured
 * lines. Much of the state is static and shared by the whole process, so it is reset before and
 * after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/Registration.h"
#include "platform/Assets.h"
#include "platform/StorageFile.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/ModInfo.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "support/AssetFolder.h"

namespace datatest {

// A game folder of its own (data, mods, import) that the loader scans and the asset
// loader reads, a settings record on a file of the test, and the console lines captured.
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerAllClasses();
        lines.clear();
        // The folder is named after the running test, which keeps the files of different tests
        // apart.
        folder = std::make_unique<testsupport::AssetFolder>(
            std::string("data-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        platform::Assets::setRoots(folder->base(), {"data", "import", ".modio"});
        quonda::data::ModHandler::folderBase = folder->base();
        quonda::data::ModHandler::resetStatics();
        quonda::common::Lang::reset();
        quonda::common::Assets::reset();
        quonda::eventscript::EventHandler::getResource = rt::Dynamic();
        // The function keeps a pointer to this fixture, so TearDown has to take it out of
        // TraceOutput before the fixture is destroyed.
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            lines.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
        settings = rt::make<quonda::common::Settings>(
            std::make_shared<platform::StorageFile>((folder->base() / "home").string(), "settings"));
    }
    void TearDown() override {
        settings = nullptr;
        quonda::data::ModHandler::resetStatics();
        quonda::data::ModHandler::folderBase.clear();
        quonda::common::Lang::reset();
        quonda::common::Assets::reset();
        quonda::eventscript::EventHandler::getResource = rt::Dynamic();
        quonda::common::TraceOutput::set(rt::Dynamic());
        folder.reset();
        // Collecting comes last, once the settings, the static state and the trace function no
        // longer hold on to this test's objects.
        rt::Collector::collect();
    }

    void write(const std::string& rel, const std::string& text) { folder->write(rel, text); }
    // A mod folder's description: a name, extra elements, then its data.
    void writeMod(const std::string& dir, const std::string& name, const std::string& extra = "",
                  const std::string& init = "") {
        // The pieces are joined as raw text, so extra and init must be XML already, and a name
        // must not contain characters that need escaping.
        write(dir + "/mod.xml", "<mod><name>" + name + "</name>" + extra + "<init>" + init + "</init></mod>");
    }

    // Runs one complete load and waits for its completion.
    bool load() {
        bool done = false;
        quonda::data::ModHandler::loadData(settings, rt::makeFunction([&done](rt::Args) {
                                               done = true;
                                               return rt::Dynamic();
                                           }));
        // The result tells only that the completion function was called. A mod that fails still
        // lets the load complete, so failures have to be looked for in the lines.
        return testsupport::pumpUntil([&] { return done; });
    }
    // Compares whole lines, so a line that merely contains the text does not count.
    bool hasLine(const std::string& text) const {
        for (const std::string& l : lines)
            if (l == text) return true;
        return false;
    }
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the line. Matches
        // keep the order in which they were printed.
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // The names of the loaded mods in load order, from the console.
    std::vector<std::string> enabledOrder() const {
        std::vector<std::string> out;
        // "Enable Mod: " has 12 characters, so "Enable Mod: Core" leaves "Core".
        for (const std::string& l : linesStartingWith("Enable Mod: ")) out.push_back(l.substr(12));
        return out;
    }

    std::unique_ptr<testsupport::AssetFolder> folder;
    rt::Ref<quonda::common::Settings> settings;
    std::vector<std::string> lines;
};

}  // namespace datatest
