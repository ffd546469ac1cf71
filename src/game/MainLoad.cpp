// The save record's header, reading a save back into a game state, and loading a save
// slot (or starting a new game in an empty one) through a load handler.

#include <string>
#include <vector>

#include "game/LoadHandler.h"
#include "game/Main.h"
#include "game/RunOutput.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Lang.h"
#include "quonda/common/UTFUtils.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/ui/Container.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "ui/EntryList.h"
#include "ui/MenuScreen.h"
#include "world/area/Area.h"
#include "world/info/BaseInfo.h"
#include "world/objects/Player.h"
#include "world/state/Campaign.h"
#include "world/state/GameState.h"

namespace game {

using quonda::common::Bytes;
using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using quonda::common::UTFUtils;

namespace {

// A player outside every area is put back into the area its record names when the game
// starts; a record naming an area the state does not hold (a mod that made it is gone)
// would leave that player nowhere, so such a save cannot be started.
void checkPlayerAreas(const world::GameState& state) {
    for (const rt::Dynamic& p : state.players->items) {
        auto* player = p.as<world::Player>();
        // Entries that are not players, and players already in an area, need no check. With 3
        // areas an area_id of 2 passes and 3 throws, which readState turns into a failed load.
        if (!player || player->area || player->area_id < state.areas->length()) continue;
        rt::throwError("Player area not found: " + std::to_string(player->area_id) + " of " +
                       std::to_string(state.areas->length()) + " areas");
    }
}

// Finds the campaign through the entry's "campaign" attribute. An entry that is not XML looks up a
// null id, and the cast turns an info of another type into null, so the caller has one null case
// to handle.
rt::Ref<world::Campaign> entryCampaign(const rt::Dynamic& entry) {
    auto* xml = entry.as<quonda::eventscript::IXml>();
    const rt::String id = xml ? xml->get(rt::String("campaign")) : rt::String();
    rt::Ref<world::BaseInfo> info = world::BaseInfo::get(rt::String("campaign"), id);
    return rt::Ref<world::Campaign>(dynamic_cast<world::Campaign*>(info.get()));
}

// Starts the new game of an entry, or cancels the load when its campaign is missing (the
// lookup has logged the id).
void newGameOfEntry(const rt::Dynamic& container, const rt::Dynamic& entry, const rt::Ref<LoadHandler>& handler) {
    rt::Ref<world::Campaign> campaign = entry.isNull() ? nullptr : entryCampaign(entry);
    if (!campaign) {
        // A null entry, meaning nothing was chosen, cancels without a trace line; only an entry
        // that leads to no campaign is reported.
        if (!entry.isNull()) Main::traceLine("The entry names no campaign; no new game", "loadSlot", __LINE__);
        handler->cancelLoad();
        return;
    }
    Main::newGame(container, campaign, handler);
}

// The list of entries to choose from when the data offers none or several.
void chooseEntry(const rt::Dynamic& container, const rt::Ref<LoadHandler>& handler) {
    // The callback reads its captures by position: c[0] is the container and c[1] the handler, so
    // the order in this list and in the body must match. It holds both until the choice is made,
    // after loadSlot has returned.
    const rt::Dynamic choose = rt::CapturingFunction::make(
        {container, rt::Dynamic(handler)},
        [](const std::vector<rt::Dynamic>& c, rt::Args a) {
            newGameOfEntry(c[0], rt::argOr(a, 0), rt::Ref<LoadHandler>(c[1].as<LoadHandler>()));
            return rt::Dynamic();
        },
        1);
    // Titled with the "entry" text of the "title" section; an empty title when it is missing.
    rt::Dynamic title = quonda::common::Lang::getText(rt::String("title"), rt::String("entry"));
    // EntryList takes its title as a Mutable, so anything else is replaced by a Static here and
    // the conversion below always has one to work on.
    if (!title.as<quonda::common::mutable_::Mutable>())
        title = rt::Dynamic(rt::make<quonda::common::mutable_::Static>(rt::Dynamic(rt::String(""))));
    rt::Ref<quonda::ui::Container> region(container.as<quonda::ui::Container>());
    const auto window = rt::make<ui::EntryList>(region, title.asRef<quonda::common::mutable_::Mutable>(), choose);
    // Layer 2 holds a region's windows.
    rt::checkNotNull(region.get())->addDisplay(rt::Dynamic(window), 2);
}

}  // namespace

// Both ends count: a save of exactly MIN_VERSION or VERSION loads, and one from a newer version is
// refused.
bool Main::canLoad(int32_t version) {
    return version >= MIN_VERSION && version <= VERSION;
}

// Writes the version, the campaign id and then the state. readState reads them in this same order,
// so a change on one side needs the other. A state without a campaign is refused before anything
// is written.
rt::Ref<Bytes> Main::makeSave(const rt::Ref<world::GameState>& state) {
    rt::checkNotNull(state.get());
    rt::checkNotNull(state->campaign.get());
    auto out = rt::make<BytesOutput>();
    out->writeUInt16(VERSION);
    UTFUtils::writeUTF(out.get(), state->campaign->id);
    state->write(out.get(), true);
    return rt::make<Bytes>(out->getBytes());
}

// Reads with full off, which also skips the check of player areas, so a save that passes here can
// still fail in loadState. The error text goes to the caller instead of the trace.
rt::Ref<world::GameState> Main::readHead(const rt::Ref<Bytes>& bytes, std::string& failure) {
    return readState(bytes, false, &failure);
}

// Null is the only sign of failure here; the reason goes to the exception trace.
rt::Ref<world::GameState> Main::loadState(const rt::Ref<Bytes>& bytes, bool full) {
    return readState(bytes, full, nullptr);
}

// Shared by readHead and loadState. An exception while reading ends in a null result instead of
// reaching the caller, and the failure pointer decides where its text goes. Null bytes return null
// at once, with failure and the error flag left as they were.
rt::Ref<world::GameState> Main::readState(const rt::Ref<Bytes>& bytes, bool full, std::string* failure) {
    if (!bytes) return nullptr;
    try {
        error = false;
        auto in = rt::make<BytesInput>(bytes->data);
        const int32_t version = in->readUInt16();
        // Checked before the rest is read, because the layout that follows depends on the version,
        // which state->read is given too.
        if (!canLoad(version)) rt::throwError("Bad save version.");
        const rt::String id = UTFUtils::readUTF(in.get());
        rt::Ref<world::BaseInfo> info = world::BaseInfo::get(rt::String("campaign"), id);
        rt::Ref<world::Campaign> campaign(dynamic_cast<world::Campaign*>(info.get()));
        // The state is built from its campaign, so the campaign has to be found before any of the
        // state can be read.
        if (!campaign) rt::throwError("Campaign not found!");
        auto state = rt::make<world::GameState>(campaign);
        state->read(in.get(), version, full);
        if (full) checkPlayerAreas(*state);
        return state;
    } catch (...) {
        if (failure)
            *failure = rt::toText(rt::currentErrorValue()).str();
        else
            quonda::common::Utils::printExceptionTrace(rt::currentErrorValue());
        return nullptr;
    }
}

// Takes one of three ways: a slot with a save loads it, an empty slot starts the only entry's
// game, and otherwise the player chooses. A save that fails to load cancels and does not fall
// through to a new game, so a damaged slot is not mistaken for an empty one.
void Main::loadSlot(const rt::Dynamic& container, const rt::String& slot, const rt::Ref<LoadHandler>& handler) {
    rt::checkNotNull(handler.get());
    rt::StringMap* saves = quonda::adv::AdvApp::saves.get();
    if (saves && saves->exists(slot)) {
        // A stored value that is not Bytes becomes null, for which loadState returns null, so it
        // is reported as a corrupt save like one that cannot be read.
        rt::Ref<world::GameState> state = loadState(rt::Ref<Bytes>(saves->get(slot).as<Bytes>()), true);
        if (!state) {
            notice(container, rt::String("common"), rt::String("save_corrupt"), 100);
            handler->cancelLoad();
            return;
        }
        RunOutput::expectStart("loaded " + slot.str());
        // Captures the handler and the state, which keeps both alive until setPlayers has the
        // callback run. generateState comes before loadState, and both work on the same state.
        const rt::Dynamic next = rt::CapturingFunction::make(
            {rt::Dynamic(handler), rt::Dynamic(state)},
            [](const std::vector<rt::Dynamic>& c, rt::Args) {
                auto* h = c[0].as<LoadHandler>();
                rt::Ref<world::GameState> s(c[1].as<world::GameState>());
                h->generateState(s);
                h->loadState(s);
                return rt::Dynamic();
            },
            0);
        // The load goes on only through next: loadSlot returns right after this and calls neither
        // generateState nor loadState itself.
        handler->setPlayers(container, state, next);
        return;
    }
    const rt::Ref<rt::ArrayObj> entries = quonda::data::ModHandler::entries;
    // Exactly one entry leaves nothing to choose. None or several go on to the list, and so does a
    // null entries array.
    if (entries && entries->length() == 1) {
        newGameOfEntry(container, entries->items.front(), handler);
        return;
    }
    chooseEntry(container, handler);
}

// Answers from the type of the current screen, so there is no separate flag to keep in step.
bool Main::isTitleScreen() {
    return screen.as<ui::MenuScreen>() != nullptr;
}

// Registers the members that scripts reach by name. The strings are those names, so a C++ method
// can be renamed without touching scripts as long as its string stays.
void Main::reflectSaves(rt::ClassBuilder<Main>& c) {
    c.constant("VERSION", rt::Dynamic(VERSION))
        .constant("MIN_VERSION", rt::Dynamic(MIN_VERSION))
        .staticMethod("makeSave", &Main::makeSave)
        .staticMethod("loadState", &Main::loadState)
        .staticMethod("canLoad", &Main::canLoad)
        .staticMethod("loadSlot", &Main::loadSlot)
        .staticMethod("isTitleScreen", &Main::isTitleScreen)
        .staticMethod("newGame", &Main::newGame)
        .staticMethod("genArea", &Main::genArea)
        .staticMethod("createPlayer", &Main::createPlayer)
        .staticMethod("setState", &Main::setState)
        .staticMethod("adjustPos", &Main::adjustPos);
}

}  // namespace game
