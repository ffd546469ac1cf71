#pragma once

// The life of a game root over the fake platform, shared by the game tests' fixtures and the
// UI benchmarks: the platform started, the root made over a small core mod of the caller's,
// as the program makes it, and everything it and its data load leave in the engine's
// statics taken back after.

#include <memory>
#include <string>

#include "game/Main.h"
#include "game/Registration.h"
#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/data/ModHandler.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"
#include "support/AssetFolder.h"

namespace testsupport {

// Registers the classes and starts the fake platform afresh at 1280 x 720, with the statics
// a game reads set back; `fixedFrameSeconds` 0 keeps the platform's own clock.
inline void startFakePlatform(double fixedFrameSeconds = 0) {
    game::registerAllClasses();
    platform::System::shutdown();
    platform::SystemOptions options;
    options.width = 1280;
    options.height = 720;
    options.backend = platform::BackendKind::Fake;
    if (fixedFrameSeconds > 0) options.fixedFrameSeconds = fixedFrameSeconds;
    platform::System::start(options);
    quonda::app::Application::setInstance(nullptr);
    quonda::common::Settings::settings = nullptr;
    quonda::adv::AdvApp::settings = nullptr;
}

// The settings and saves of a run live only in memory and go with it.
inline void forgetGameStores() {
    quonda::common::Settings::settings = nullptr;
    quonda::adv::AdvApp::settings = nullptr;
    quonda::adv::AdvApp::_saves = nullptr;
    quonda::adv::AdvApp::saves = rt::make<rt::StringMap>();
}

// A game root whose core mod, written into folder, holds `data`; its first data load has
// started, and the caller runs it to its end.
inline rt::Ref<game::Main> makeGameRoot(AssetFolder& folder, const std::string& data) {
    folder.write("data/ui/ui.xml", "<data/>");
    folder.write("data/core/mod.xml", "<mod><name>Core</name><init>" + data + "</init></mod>");
    quonda::data::ModHandler::folderBase = folder.base();
    quonda::data::ModHandler::resetStatics();
    quonda::common::Lang::reset();
    quonda::common::Assets::reset();
    game::Main::resetEntries();
    game::Main::error = false;
    return rt::make<game::Main>();
}

// Ends the root's game, stops the platform and takes back what the root and its data set.
inline void endGameRoot(rt::Ref<game::Main>& root) {
    if (root) {
        root->endGame();
        root->clear();
    }
    root = nullptr;
    quonda::adv::AdvApp::clearInvokes();
    quonda::app::Application::setInstance(nullptr);
    // Focus comes back only on the frame after the platform reports it, so a root that lost
    // it would hand the next test a game that thinks the window is in the background.
    quonda::app::Application::hasFocus = true;
    quonda::controls::ControlsHandler::instance() = nullptr;
    platform::System::shutdown();
    pumpLoads();
    game::Main::resetEntries();
    game::Main::error = false;
    game::Main::game_screens = nullptr;
    quonda::voxels::animation::AnimationData::STEP_FUNCS()->items.clear();
    quonda::data::ModHandler::resetStatics();
    quonda::data::ModHandler::folderBase.clear();
    quonda::common::Lang::reset();
    quonda::common::Assets::reset();
    quonda::common::TraceOutput::set(rt::Dynamic());
    forgetGameStores();
}

}  // namespace testsupport
