// The start every UI benchmark shares: the fake platform at 1280 x 720 with the statics a
// game reads set back, and, for those that measure the game itself, a game root over their
// own fixture data, loaded before the first measurement and taken apart after the last.
#pragma once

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
#include "quonda/controls/ControlsHandler.h"
#include "quonda/data/ModHandler.h"
#include "runtime/Collector.h"
#include "runtime/StringMap.h"
#include "support/AssetFolder.h"
#include "support/GameRootLife.h"
#include "world/info/BaseInfo.h"

namespace benchsupport {

using testsupport::startFakePlatform;

// A game root whose core mod holds `data`, on the fake platform at 50 ticks a second.
class BenchGameRoot {
public:
    BenchGameRoot(const char* folderName, const std::string& data) {
        startFakePlatform(1.0 / 50);
        testsupport::forgetGameStores();
        folder = std::make_unique<testsupport::AssetFolder>(folderName);
        root = testsupport::makeGameRoot(*folder, data);
        testsupport::pumpUntil([this] { return !root->loading; });
    }
    ~BenchGameRoot() {
        testsupport::endGameRoot(root);
        folder.reset();
        rt::Collector::collect();
    }
    BenchGameRoot(const BenchGameRoot&) = delete;
    BenchGameRoot& operator=(const BenchGameRoot&) = delete;

    // The loaded definition of that kind and id, or null when there is none of class T.
    template <class T>
    static rt::Ref<T> definition(const char* kind, const char* id) {
        rt::Ref<world::BaseInfo> found = world::BaseInfo::get(rt::String(kind), rt::String(id));
        return rt::Ref<T>(dynamic_cast<T*>(found.get()));
    }

    rt::Ref<game::Main> root;

private:
    std::unique_ptr<testsupport::AssetFolder> folder;
};

}  // namespace benchsupport
