// The game's own data set, loaded from the repository the way the developer tool's
// check-data command loads it. Several of its definition kinds are read by loaders that do
// not yet resolve everything the data names (tool actions, item icons, quest scripts, the
// generation scripts), so besides the clean load these tests resolve those references and
// parse every script themselves.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameDataFixture.h"
#include "game/Main.h"
#include "physics/Vec3.h"
#include "platform/Audio1.h"
#include "platform/AudioChannel.h"
#include "platform/Xml.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Storage.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/common/SettingRanges.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/sound/Music.h"
#include "quonda/sound/Sound.h"
#include "quonda/sound/SoundManager.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "quonda/tile/TileArgs.h"
#include "quonda/tile/render/TileAnimationRenderer.h"
#include "quonda/ui/CompoundDrawableFactory.h"
#include "quonda/ui/ContainerSprite.h"
#include "quonda/ui/KnobDrawableFactory.h"
#include "quonda/ui/MutableBoolValue.h"
#include "quonda/ui/Spinner.h"
#include "quonda/ui/ToggleButton.h"
#include "quonda/ui/XMLScrollFactory.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/Model.h"
#include "quonda/voxels/world/ModelSamples.h"
#include "render/BreakBrick.h"
#include "runtime/ArrayObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "ui/MyController.h"
#include "ui/MyStaticPlayAnimation.h"
#include "ui/SaveList.h"
#include "world/info/BaseInfo.h"
#include "world/info/BaseObjectInfo.h"
#include "world/info/Icon.h"
#include "world/items/ItemInfo.h"
#include "world/lights/LightInfo.h"
#include "world/info/MaterialInfo.h"
#include "world/info/ModelInfo.h"
#include "world/state/GameState.h"
#include "world/info/ObjectInfo.h"

namespace gamedata {
namespace {

namespace fs = std::filesystem;

// A line of the load that means the data is at fault: something it names is missing, an id
// is missing or given twice, a script or the mod failed, or the engine warns.
bool isProblem(const std::string& line) {
    static const std::regex problem(
        "^(No .* found|No id|Overwrite|Script Error|Parse Error|Failed to load mod|File not found|WARNING|Warning)");
    return std::regex_search(line, problem);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<rt::Ref<platform::Xml>> childElements(const platform::Xml& element) {
    std::vector<rt::Ref<platform::Xml>> out;
    rt::Ref<rt::ArrayObj> list = element.elements().asRef<rt::ArrayObj>();
    for (int32_t i = 0; list && i < list->length(); ++i) out.push_back(list->get(i).asRef<platform::Xml>());
    return out;
}

void walk(const rt::Ref<platform::Xml>& element, const std::function<void(const rt::Ref<platform::Xml>&)>& visit) {
    visit(element);
    for (const rt::Ref<platform::Xml>& child : childElements(*element)) walk(child, visit);
}

// The data source files, each parsed, with its name relative to data-source/.
std::vector<std::pair<std::string, rt::Ref<platform::Xml>>> sourceDocuments(const fs::path& root) {
    std::vector<std::pair<std::string, rt::Ref<platform::Xml>>> docs;
    for (const fs::directory_entry& f : fs::recursive_directory_iterator(root / "data-source")) {
        if (f.path().extension() != ".xml") continue;
        const std::string name = fs::relative(f.path(), root / "data-source").string();
        docs.emplace_back(name, platform::Xml::parse(rt::String(readFile(f.path())))->firstElement());
    }
    return docs;
}

class GameDataTest : public GameDataFixture {};

TEST_F(GameDataTest, TheRepositoryDataLoadsWithoutProblems) {
    int status = -1;
    const std::vector<std::string> lines = load(&status);
    std::vector<std::string> problems;
    for (const std::string& line : lines)
        if (isProblem(line)) problems.push_back(line);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Enable Mod: core"), lines.end());
    EXPECT_FALSE(game::Main::error);
}

// Every sound the data defines loads, decodes and plays to its end through the real mixer,
// on SDL's dummy output device, without a line on the console.
TEST_F(GameDataTest, EverySoundOfTheDataPlays) {
    load();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> said;
    quonda::common::TraceOutput::set(rt::makeFunction([&said](rt::Args a) {
        said.push_back(rt::toText(rt::argOr(a, 0)).str());
        return rt::Dynamic();
    }));
    testing::internal::CaptureStdout();
    platform::Audio1::setDeviceEnabled(true);
    quonda::sound::SoundManager::init(rt::Dynamic(rt::make<quonda::common::Storage>()));
    const rt::Ref<rt::StringMap> sounds = quonda::sound::Sound::sound.asRef<rt::StringMap>();
    ASSERT_TRUE(sounds);
    std::vector<std::pair<std::string, rt::Ref<platform::AudioChannel>>> played;
    for (const rt::String& id : sounds->keys()) {
        quonda::sound::Sound::play(rt::Dynamic(id), false, 1.0, rt::makeFunction([&played, id](rt::Args a) {
                                                                     played.emplace_back(
                                                                         id.str(),
                                                                         rt::argOr(a, 0).asRef<platform::AudioChannel>());
                                                                     return rt::Dynamic();
                                                                 },
                                                                 1));
    }
    EXPECT_TRUE(testsupport::pumpLoads());
    EXPECT_FALSE(played.empty());
    EXPECT_EQ(played.size(), sounds->keys().size());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (platform::Audio1::playing() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const auto& [id, channel] : played) {
        ASSERT_TRUE(channel) << id << " did not start";
        EXPECT_TRUE(channel->get_finished()) << id << " did not play to its end";
        EXPECT_GT(channel->get_length(), 0.0) << id;
    }
    platform::Audio1::setDeviceEnabled(false);
    quonda::sound::SoundManager::reset();
    quonda::common::TraceOutput::pump();
    quonda::common::TraceOutput::set(rt::Dynamic());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(said, std::vector<std::string>{});
}

// Every id an attribute of a definition names must be defined. Kinds the loader reads only
// partly so far do not report these themselves.
TEST_F(GameDataTest, DefinitionsNameOnlyWhatTheDataDefines) {
    load();
    const auto defined = [](const char* kind) {
        return [kind](const std::string& id) { return world::BaseInfo::exists(rt::String(kind), rt::String(id)); };
    };
    const auto texture = [](const std::string& id) {
        rt::Ref<rt::StringMap> names = quonda::voxels::world::Materials::texture_names();
        return names && names->exists(rt::String(id));
    };
    const auto tile = [](const std::string& id) { return quonda::tile::Tile::exists(rt::String(id)); };
    struct Reference {
        const char* kind;
        const char* attribute;
        std::function<bool(const std::string&)> resolves;
    };
    const std::vector<Reference> references = {
        {"item", "action", defined("action")},
        {"item", "tile", tile},
        {"material", "item", defined("item")},
        {"material", "texture", texture},
        {"material", "top", texture},
        {"material", "sides", texture},
        {"material", "bottom", texture},
        {"area", "ground", defined("ground")},
        {"campaign", "player", defined("character")},
        {"campaign", "area", defined("area")},
    };
    std::vector<std::string> missing;
    for (const Reference& r : references) {
        rt::Ref<rt::StringMap> kind = world::BaseInfo::getInfo(rt::String(r.kind), false);
        ASSERT_TRUE(kind) << "no " << r.kind << " is defined";
        for (const rt::String& id : kind->keys()) {
            rt::Ref<world::BaseInfo> info = world::BaseInfo::find(rt::String(r.kind), id);
            if (!info->xml->exists(rt::String(r.attribute))) continue;
            const std::string named = info->xml->get(rt::String(r.attribute)).str();
            if (!r.resolves(named))
                missing.push_back(std::string(r.kind) + " " + id.str() + " " + r.attribute + "=" + named);
        }
    }

    // The new game's entry and the title screen's background.
    ASSERT_TRUE(quonda::data::ModHandler::entries);
    ASSERT_EQ(quonda::data::ModHandler::entries->length(), 1) << "a new game starts its one entry without asking";
    auto* entry = quonda::data::ModHandler::entries->get(0).as<quonda::eventscript::IXml>();
    if (!defined("campaign")(entry->get(rt::String("campaign")).str())) missing.push_back("entry campaign");
    const rt::Dynamic title = quonda::data::ModHandler::getData(rt::String("title"), rt::String("default"), false);
    ASSERT_FALSE(title.isNull());
    auto* titleXml = rt::readMember(title, "xml", false).as<quonda::eventscript::IXml>();
    if (!defined("area")(titleXml->get(rt::String("area")).str())) missing.push_back("title area");
    // Names the engine asks for itself: the HUD's bag, and the skins that windows, text boxes
    // (the title's version line) and the details panel lie on; an undefined skin draws nothing.
    if (!defined("item")("suit")) missing.push_back("item suit");
    const rt::Ref<rt::StringMap>& skins = quonda::data::ModHandler::window_ui;
    for (const char* skin : {"default", "popup", "details"})
        if (!skins || !skins->exists(rt::StringMap::keyOf(rt::Dynamic(rt::String(skin)))))
            missing.push_back(std::string("window skin ") + skin);
    EXPECT_EQ(missing, std::vector<std::string>{});
}

// The widgets' marks and arrows come from the shipped data: a toggle row and a spinner
// build on them without a lookup falling through. The save list's icons are cut from the
// 32-pixel item sheet and must come out as wide as its icon columns, or the delete icon
// runs past the list's edge.
TEST_F(GameDataTest, TheWidgetTilesAndTheSpinnerSkinResolve) {
    load();
    struct Mark {
        const char* id;
        int32_t size;
    } marks[] = {{"checkbox.on", 16},
                 {"checkbox.off", 16},
                 {"point.on", 12},
                 {"point.off", 12},
                 {"export_save", ui::SaveList::ICON_SIZE},
                 {"delete_save", ui::SaveList::ICON_SIZE}};
    for (const Mark& m : marks) {
        rt::Ref<quonda::tile::Tile> t = quonda::tile::Tile::find(rt::String(m.id));
        ASSERT_TRUE(t) << m.id;
        EXPECT_EQ(t->getWidth(), m.size) << m.id;
        EXPECT_EQ(t->getHeight(), m.size) << m.id;
        // The size the tile reports must also be the size it draws at.
        ASSERT_TRUE(t->base && t->base->sheet) << m.id;
        const double scale = t->base->args ? t->base->args->scaleX : 1.0;
        EXPECT_EQ(t->base->sheet->tileWidth * scale, m.size) << m.id;
    }
    const rt::Ref<rt::StringMap>& buttons = quonda::data::ModHandler::button_ui;
    ASSERT_TRUE(buttons);
    EXPECT_TRUE(buttons->exists(rt::StringMap::keyOf(rt::Dynamic(rt::String("spinnerbutton")))));

    std::vector<std::string> traced;
    quonda::common::TraceOutput::set(rt::makeFunction([&traced](rt::Args a) {
        traced.push_back(rt::toText(rt::argOr(a, 0)).str());
        return rt::Dynamic();
    }));
    auto flag = rt::make<quonda::common::mutable_::Mutable>();
    flag->set(rt::Dynamic(true));
    auto toggle = rt::make<quonda::ui::ToggleButton>(
        rt::make<quonda::ui::MutableBoolValue>(rt::String("flag"), flag), 0, 0, 200, 40,
        quonda::data::ModHandler::getButtonUI(rt::String("default")), nullptr, rt::Dynamic());
    auto count = rt::make<quonda::common::mutable_::Mutable>();
    count->set(rt::Dynamic(3));
    auto region = rt::make<quonda::ui::ContainerSprite>(nullptr, 400, 300);
    auto spinner = rt::make<quonda::ui::Spinner>(region, 0, 9, count, 120, 30);
    quonda::common::TraceOutput::set(rt::Dynamic());
    for (const std::string& line : traced) EXPECT_EQ(line.find("No Tile found"), std::string::npos) << line;
}

// Sliders and scroll bars take their knob from the default scroll skin: its image must load,
// or the knob is not drawn at all, and a slider's knob, as long along the track as the skin's
// smallest knob, must be long enough to see and grab.
TEST_F(GameDataTest, TheDefaultScrollKnobIsDrawnAndLongEnoughToGrab) {
    load();
    const rt::Dynamic skin = quonda::data::ModHandler::getScrollUI(rt::String("default"));
    auto* scroll = skin.as<quonda::ui::XMLScrollFactory>();
    ASSERT_TRUE(scroll);
    EXPECT_GE(scroll->getMinKnobHeight(), 20);
    EXPECT_GE(scroll->getWidth(), 12);
    const rt::Dynamic knob = scroll->knob;
    auto* layers = knob.as<quonda::ui::CompoundDrawableFactory>();
    const rt::Dynamic own = layers && layers->children && !layers->children->items.empty()
                                ? layers->children->items.front()
                                : knob;
    auto* image = own.as<quonda::ui::KnobDrawableFactory>();
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->sheet.isNull());
}

// The world's lights and billboards have data to show: a torch on the generator, and the
// hero's health bar, cut from the item icon sheet and drawn unlit.
TEST_F(GameDataTest, TheGeneratorCarriesATorchAndTheHeroAHealthBar) {
    load();
    rt::Ref<world::ObjectInfo> generator = world::BaseInfo::getAs<world::ObjectInfo>(rt::String("structure"),
                                                                                     rt::String("generator"));
    ASSERT_TRUE(generator);
    ASSERT_TRUE(generator->lights);
    ASSERT_EQ(generator->lights->length(), 1);
    EXPECT_EQ(generator->lights->get(0).as<world::LightInfo>()->id.str(), "torch");

    rt::Ref<world::ObjectInfo> hero = world::BaseInfo::getAs<world::ObjectInfo>(rt::String("character"),
                                                                                rt::String("hero"));
    ASSERT_TRUE(hero);
    auto* bar = hero->health_bar.as<world::Icon>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->sheet);
    EXPECT_EQ(bar->sheet->id.str(), "data/core/tiles/items.png");
    EXPECT_EQ(std::make_pair(bar->x, bar->y), std::make_pair(6, 1));
    EXPECT_EQ(bar->type, 1);  // emissive
    EXPECT_GT(hero->health_bar_z, 0);
}

// What the screens, menus and HUD look up by name on their own: no element of the data
// names these, so a missing one is reported by no load; it shows as a blank button label, a
// skin that draws nothing, a silent sound or a key that does nothing.
TEST_F(GameDataTest, TheNamesTheInterfaceLooksUpAreDefined) {
    load();
    std::vector<std::string> missing;
    const auto has = [](const rt::Ref<rt::StringMap>& map, const char* id) {
        return map && map->exists(rt::StringMap::keyOf(rt::Dynamic(rt::String(id))));
    };
    for (const char* skin : {"default", "item", "small", "closebutton", "dirbutton", "spinnerbutton"})
        if (!has(quonda::data::ModHandler::button_ui, skin)) missing.push_back(std::string("button skin ") + skin);
    for (const char* tile : {"window.title", "export_save", "delete_save"})
        if (!quonda::tile::Tile::exists(rt::String(tile))) missing.push_back(std::string("tile ") + tile);
    const rt::Ref<rt::StringMap> sounds = quonda::sound::Sound::sound.asRef<rt::StringMap>();
    for (const char* sound : {"select", "cancel", "move", "throw", "item", "warning", "low_hp"})
        if (!has(sounds, sound)) missing.push_back(std::string("sound ") + sound);
    for (const char* window : {"options", "inventory", "help"})
        if (!has(quonda::data::ModHandler::windows, window)) missing.push_back(std::string("window ") + window);
    const std::pair<const char*, const char*> texts[] = {
        {"common", "menu"},          {"common", "save"},         {"common", "load"},
        {"common", "options"},       {"common", "quit"},         {"common", "return_game"},
        {"common", "save_fail"},     {"common", "mods"},         {"common", "close"},
        {"common", "muted"},         {"common", "unmuted"},      {"multiplayer", "join_local"},
        {"multiplayer", "not_ready"}, {"multiplayer", "cancel_game"}, {"warning", "control_disconnect"}};
    for (const auto& [section, id] : texts)
        if (!quonda::common::Lang::hasText(rt::String(section), rt::String(id)))
            missing.push_back(std::string("text ") + section + " " + id);
    // The help key and the title menu's "Mods" run procedures the data publishes.
    for (const char* procedure : {"help", "modRenderer"})
        if (!quonda::data::ModHandler::vars ||
            !quonda::data::ModHandler::vars->get(rt::String(procedure)).as<quonda::eventscript::IXml>())
            missing.push_back(std::string("procedure ") + procedure);
    const rt::Dynamic title = quonda::data::ModHandler::getData(rt::String("title"), rt::String("default"), false);
    ASSERT_FALSE(title.isNull());
    const rt::String bgm = rt::readMember(title, "xml", false).as<quonda::eventscript::IXml>()->get(rt::String("bgm"));
    if (!quonda::sound::Music::find(rt::Dynamic(bgm))) missing.push_back("title music " + bgm.str());
    rt::Ref<world::ObjectInfo> hero =
        world::BaseInfo::getAs<world::ObjectInfo>(rt::String("character"), rt::String("hero"));
    ASSERT_TRUE(hero);
    if (!has(sounds, hero->flight_sfx.str().c_str())) missing.push_back("flight sound " + hero->flight_sfx.str());
    EXPECT_EQ(missing, std::vector<std::string>{});

    // The character choice's portrait: a texture layout with its size, and a hook that gives
    // the preview model a shape.
    auto* portrait = rt::readMember(hero->params, "genTexture", true).as<quonda::eventscript::IXml>();
    ASSERT_NE(portrait, nullptr);
    EXPECT_GT(rt::toInt(rt::Dynamic(portrait->get(rt::String("width")))), 0);
    auto preview = rt::make<quonda::voxels::world::Model>();
    rt::call(rt::readMember(hero->params, "updateModel", true), {rt::Dynamic(), rt::Dynamic(preview), rt::Dynamic()});
    EXPECT_TRUE(preview->renderable);
}

// The notice of a file dropped on the window during play, where nothing is read, tells the
// player where files are taken in (it said "Save imported.").
TEST_F(GameDataTest, ADropDuringPlaySendsThePlayerToTheTitle) {
    load();
    auto* text = quonda::common::Lang::getText(rt::String("common"), rt::String("import_save"))
                     .as<quonda::common::mutable_::Mutable>();
    ASSERT_NE(text, nullptr);
    const std::string words = rt::toText(text->get()).str();
    EXPECT_NE(words.find("title"), std::string::npos) << words;
}

// The save list's export and delete icons play the animation named like their tile while
// hovered; without one the player falls back to a still frame, and the icons never move.
TEST_F(GameDataTest, TheSaveListIconsHaveTheirHoverAnimations) {
    load();
    for (const char* id : {"export_save", "delete_save"}) {
        SCOPED_TRACE(id);
        const rt::Ref<quonda::tile::TileAnimation> animation = quonda::tile::TileAnimation::find(rt::String(id));
        ASSERT_TRUE(animation);
        EXPECT_GT(animation->getFrameCount(), 1);
        // Played at the player's rate: the list's 10 frames a second.
        EXPECT_EQ(animation->deltaFrame, 0);
        const rt::Ref<quonda::tile::Tile> tile = quonda::tile::Tile::find(rt::String(id));
        ASSERT_TRUE(tile);
        auto player = rt::make<ui::MyStaticPlayAnimation>(tile, rt::String(id), 10);
        ASSERT_TRUE(player->renderer());
        EXPECT_EQ(player->renderer()->anim.get(), animation.get());
        EXPECT_DOUBLE_EQ(player->renderer()->deltaFrame, 10.0 / 60);
    }
}

// The game takes the volumes and view settings it reads from the settings file inside the
// range the options page offers for them: the two agree.
TEST_F(GameDataTest, TheOptionsOfferTheRangesTheGameKeepsItsSettingsIn) {
    const std::string text = readFile(kRoot / "data-source/core/windows.xml");
    static const std::regex number(R"re(number\("(\w+)", ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\))re");
    std::set<std::string> offered;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const quonda::common::SettingRanges::Range* range = quonda::common::SettingRanges::find(m[1].str());
        if (!range) continue;
        SCOPED_TRACE(m.str());
        offered.insert(m[1]);
        EXPECT_DOUBLE_EQ(range->fallback, std::stod(m[2]));
        EXPECT_DOUBLE_EQ(range->low, std::stod(m[3]));
        EXPECT_DOUBLE_EQ(range->high, std::stod(m[4]));
    }
    std::set<std::string> kept;
    for (const auto& range : quonda::common::SettingRanges::all()) kept.insert(std::string(range.key));
    EXPECT_EQ(offered, kept);
}

// The options page opens the key-binding page by name on its opaque skin, and that page
// labels each action by its name in the "controls" texts: a missing one is a blank row.
TEST_F(GameDataTest, TheKeyBindingPageLabelsEveryPolledAction) {
    load();
    std::vector<std::string> missing;
    if (!quonda::data::ModHandler::windows || !quonda::data::ModHandler::windows->exists(rt::String("controls")))
        missing.push_back("window controls");
    if (!quonda::data::ModHandler::window_ui || !quonda::data::ModHandler::window_ui->exists(rt::String("page")))
        missing.push_back("window skin page");
    const rt::Ref<rt::ArrayObj> actions = ui::MyController::actions();
    for (const rt::Dynamic& action : actions->items)
        if (!quonda::common::Lang::hasText(rt::String("controls"), action.asString()))
            missing.push_back("text controls " + action.asString().str());
    EXPECT_EQ(missing, std::vector<std::string>{});
}

// The help pages and the join screen draw keys by their bindings: each key element of their
// texts names a binding the game's default tables give, on the device the text is shown for
// (the keyboard's help, the pad's, or the device its "type" names; the join screen's status
// line is shown for either). A name no table binds draws "None".
TEST_F(GameDataTest, TheKeysTheHelpAndJoinTextsDrawAreBound) {
    load();
    auto hub = rt::make<ui::MyController>(nullptr);
    auto keyboard = rt::make<quonda::controls::ControlSettings>();
    auto pad = rt::make<quonda::controls::ControlSettings>();
    hub->defaultKeyboard(keyboard);
    hub->defaultGamepad(pad);
    quonda::controls::ControlsHandler::instance() = nullptr;
    struct Shown {
        const char* section;
        std::vector<const char*> ids;
        bool onKeyboard, onPad;
    };
    const std::vector<const char*> rows = {"move", "look", "use",       "alternate", "jump",
                                           "rotate", "tools", "inventory", "pause",    "mute"};
    const Shown texts[] = {{"help", rows, true, false},
                           {"help_pad", rows, false, true},
                           {"multiplayer", {"join_local", "joined"}, true, true}};
    const std::regex element(R"(\[key=([^ \]]+)([^\]]*)\])");
    std::vector<std::string> unbound;
    int elements = 0;
    for (const Shown& t : texts)
        for (const char* id : t.ids) {
            const rt::Dynamic text = quonda::common::Lang::getText(rt::String(t.section), rt::String(id));
            auto* words = text.as<quonda::common::mutable_::Mutable>();
            ASSERT_TRUE(words) << t.section << " " << id;
            const std::string line = rt::toText(words->get()).str();
            for (std::sregex_iterator m(line.begin(), line.end(), element), end; m != end; ++m) {
                ++elements;
                const std::string action = (*m)[1], rest = (*m)[2];
                const bool typed = rest.find("type=") != std::string::npos;
                const bool keyboardToo = typed ? rest.find("type=keyboard") != std::string::npos : t.onKeyboard;
                const bool padToo = typed ? rest.find("type=gamepad") != std::string::npos : t.onPad;
                const rt::Dynamic name{rt::String(action)};
                if (keyboardToo && keyboard->getKey(name).isNull())
                    unbound.push_back(std::string(t.section) + " " + id + ": " + action + " on the keyboard");
                if (padToo && pad->getKey(name).isNull())
                    unbound.push_back(std::string(t.section) + " " + id + ": " + action + " on a pad");
            }
        }
    EXPECT_EQ(unbound, std::vector<std::string>{});
    EXPECT_GT(elements, 30);
}

// Pushed by a structure's edge, the hero's body does not tip: a tipped body would tilt the
// view for good, and the save would keep the tilt. Nor does a contact turn it about the
// vertical: the heading is the look's alone (a wall met at an angle twisted it square).
TEST_F(GameDataTest, TheHeroStaysUpright) {
    load();
    rt::Ref<world::ObjectInfo> hero =
        world::BaseInfo::getAs<world::ObjectInfo>(rt::String("character"), rt::String("hero"));
    ASSERT_TRUE(hero);
    ASSERT_TRUE(hero->rotationFactor);
    EXPECT_EQ(hero->rotationFactor->x, 0);
    EXPECT_EQ(hero->rotationFactor->y, 0);
    EXPECT_EQ(hero->rotationFactor->z, 0);
}

// The models the hero, its tools and the structures show are declared, and the committed
// model files are what their makers write today, so a change to a maker is not left unshipped.
TEST_F(GameDataTest, TheModelsTheDefinitionsShowExistAndMatchTheirMakers) {
    load();
    std::vector<std::string> missing;
    const auto declared = [&](const std::string& what, const rt::String& id) {
        if (!id.isNull() && !game::Main::model_xmls->exists(id)) missing.push_back(what + " " + id.str());
    };
    for (const char* kind : {"character", "structure"}) {
        rt::Ref<rt::StringMap> all = world::BaseInfo::getInfo(rt::String(kind), false);
        ASSERT_TRUE(all);
        for (const rt::String& id : all->keys()) {
            auto* info = dynamic_cast<world::BaseObjectInfo*>(world::BaseInfo::find(rt::String(kind), id).get());
            ASSERT_NE(info, nullptr);
            for (const rt::Dynamic& m : info->models->items)
                declared(std::string(kind) + " " + id.str(), m.as<world::ModelInfo>()->id);
        }
    }
    rt::Ref<rt::StringMap> items = world::BaseInfo::getInfo(rt::String("item"), false);
    for (const rt::String& id : items->keys())
        declared("item " + id.str(),
                 dynamic_cast<world::ItemInfo*>(world::BaseInfo::find(rt::String("item"), id).get())->model);
    EXPECT_EQ(missing, std::vector<std::string>{});
    for (const char* kind : {"hero", "pickaxe", "block", "generator", "battery"}) {
        std::ifstream in(std::string(QUONDA_SOURCE_ROOT) + "/data-source/core/models/" + kind + ".model",
                         std::ios::binary);
        const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(committed, quonda::voxels::world::ModelSamples::bytes(kind))
            << kind << ": run quonda-tool model sample " << kind << " data-source/core/models/" << kind << ".model";
    }
}

// Quests, items, structures and block materials that the scripts name by a literal id.
TEST_F(GameDataTest, ScriptsNameOnlyWhatTheDataDefines) {
    load();
    struct Pattern {
        std::regex call;
        const char* kind;
    };
    const std::vector<Pattern> patterns = {
        {std::regex(R"(addQuest\("([^"]+)\")"), "quest"},
        {std::regex(R"(hasQuest\("([^"]+)\")"), "quest"},
        {std::regex(R"(makeItem\("([^"]+)\")"), "item"},
        {std::regex(R"(spawnItem\("([^"]+)\")"), "item"},
        {std::regex(R"(getStructure\("([^"]+)\")"), "structure"},
        {std::regex(R"(Generate\.\w+\(area, \"([^"]+)\")"), "material"},
    };
    std::vector<std::string> missing;
    std::set<std::string> kindsSeen;
    for (const auto& document : sourceDocuments(kRoot)) {
        // Named apart, since a lambda does not take a structured binding with every compiler.
        const auto& file = document.first;
        const auto& root = document.second;
        walk(root, [&](const rt::Ref<platform::Xml>& e) {
            rt::Ref<platform::Xml> first = e->firstChild();
            if (!first || first->get_nodeType() != platform::Xml::PCData) return;
            const std::string text = first->get_nodeValue().str();
            for (const Pattern& p : patterns)
                for (std::sregex_iterator m(text.begin(), text.end(), p.call), end; m != end; ++m) {
                    kindsSeen.insert(p.kind);
                    if (!world::BaseInfo::exists(rt::String(p.kind), rt::String((*m)[1].str())))
                        missing.push_back(file + ": " + p.kind + " " + (*m)[1].str());
                }
        });
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(kindsSeen.size(), 4u) << "every kind of reference is exercised by the data";
}

// Each script of the data parses. The loaders parse some of them only when they run them
// (tool hooks, quest scripts, generation), so a syntax error would otherwise wait for play.
TEST_F(GameDataTest, EveryScriptParses) {
    // Elements whose text is a script, and attributes that hold one.
    static const std::set<std::string> scriptElements = {
        "generate",     "infoInit",    "timer",      "transform",    "getSelection", "clearSelection", "onHold",
        "onAltHold",    "onFrame",     "onActivate", "onDeactivate", "infoChanged",  "initQuest",      "addQuest",
        "onAreaChange", "removeQuest", "onComplete", "script",       "spawn",        "updatePos",      "init"};
    static const std::vector<std::pair<std::string, std::string>> scriptAttributes = {
        {"spawn", "x"},         {"spawn", "y"},        {"character", "eye"},   {"character", "self"},
        {"character", "block"}, {"structure", "self"}, {"structure", "block"}, {"campaign", "start_time"},
        {"timer", "seconds"},   {"generate", "if"}};
    std::vector<std::string> failures;
    int parsed = 0;
    const auto parse = [&](const std::string& where, const std::string& text, int32_t line) {
        try {
            quonda::eventscript::EventHandler::parseString(rt::String(text), rt::String(where), line);
            ++parsed;
        } catch (const rt::ScriptException& e) {
            failures.push_back(e.printable());  // names the file, element and line
        }
    };
    // The check must be able to fail.
    parse("probe", "var x = ;", 1);
    ASSERT_EQ(failures.size(), 1u);
    failures.clear();
    parsed = 0;
    for (const auto& document : sourceDocuments(kRoot)) {
        // Named apart, since a lambda does not take a structured binding with every compiler.
        const auto& file = document.first;
        const auto& root = document.second;
        walk(root, [&](const rt::Ref<platform::Xml>& e) {
            const std::string name = e->get_nodeName().str();
            rt::Ref<platform::Xml> first = e->firstChild();
            const bool textual = first && (first->get_nodeType() == platform::Xml::PCData ||
                                           first->get_nodeType() == platform::Xml::CData);
            // "init" is a script in particles and actions, an event of elements in a campaign.
            if (scriptElements.count(name) && textual && childElements(*e).empty())
                parse(file + ":" + name, first->get_nodeValue().str(), e->get_lineNumber());
            for (const auto& [element, attribute] : scriptAttributes)
                if (name == element && e->exists(rt::String(attribute)))
                    parse(file + ":" + name + ":" + attribute, e->get(rt::String(attribute)).asString().str(),
                          e->get_lineNumber());
        });
    }
    EXPECT_EQ(failures, std::vector<std::string>{});
    EXPECT_GT(parsed, 30);
}

// A number attribute of a data element, 0 when absent.
double numberAttr(const platform::Xml& e, const char* name) {
    return e.exists(rt::String(name)) ? std::atof(e.get(rt::String(name)).asString().str().c_str()) : 0;
}

// Breaking a block takes as long as the data says: the crack advances at the area's 10
// frames a second, so its animation's length sets the progress a break needs, and a
// pickaxe of power 3 breaks dirt in 40 ticks and stone in 60.
TEST_F(GameDataTest, ABlockBreaksInTheTicksTheDataGivesIt) {
    load();
    rt::Ref<quonda::tile::TileAnimation> crack = quonda::tile::TileAnimation::find(rt::String("break"));
    ASSERT_TRUE(crack);
    auto brick = rt::make<render::BreakBrick>(0, 0, 0, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(crack), 10.0);
    const double progress = brick->getMaxFrame();
    const std::pair<const char*, double> blocks[] = {{"dirt", 40}, {"stone", 60}};
    for (const auto& [id, ticks] : blocks) {
        rt::Ref<world::MaterialInfo> m = world::MaterialInfo::get(rt::String(id));
        ASSERT_TRUE(m) << id;
        EXPECT_DOUBLE_EQ(progress / (3 - m->mine_power + 1), ticks) << id;
    }
}

// The bag and the chest close on cancel, and their slot frame leaves the middle of each
// slot open: the frame is drawn over the item's icon, which a filled square would hide.
TEST_F(GameDataTest, TheBagWindowsShowTheirItemsAndCloseOnCancel) {
    int checked = 0;
    for (const auto& document : sourceDocuments(kRoot)) {
        walk(document.second, [&](const rt::Ref<platform::Xml>& window) {
            if (window->get_nodeName().str() != "window" || childElements(*window).empty()) return;
            bool bag = false;
            for (const rt::Ref<platform::Xml>& list : childElements(*window)) {
                if (list->get_nodeName().str() != "inventory") continue;
                bag = true;
                for (const rt::Ref<platform::Xml>& renderer : childElements(*list))
                    for (const rt::Ref<platform::Xml>& rect : childElements(*renderer)) {
                        const double x = numberAttr(*rect, "x"), y = numberAttr(*rect, "y");
                        const bool coversMiddle = x <= 32 && x + numberAttr(*rect, "width") > 32 && y <= 32 &&
                                                  y + numberAttr(*rect, "height") > 32;
                        EXPECT_FALSE(coversMiddle) << document.first << ":" << rect->get_lineNumber();
                    }
            }
            if (!bag) return;
            ++checked;
            EXPECT_TRUE(window->exists(rt::String("closeable")) &&
                        window->get(rt::String("closeable")).asString().str() == "true")
                << document.first << ":" << window->get_lineNumber();
        });
    }
    EXPECT_EQ(checked, 2);
}

// A save-list row is a campaign's preview; a text there without a width wraps after every
// letter and stands as a column down the row.
TEST_F(GameDataTest, SaveListRowsGiveTheirTextsAWidth) {
    int texts = 0;
    for (const auto& document : sourceDocuments(kRoot)) {
        walk(document.second, [&](const rt::Ref<platform::Xml>& preview) {
            if (preview->get_nodeName().str() != "preview") return;
            for (const rt::Ref<platform::Xml>& e : childElements(*preview)) {
                if (e->get_nodeName().str() != "text") continue;
                ++texts;
                EXPECT_GT(numberAttr(*e, "width"), 0) << document.first << ":" << e->get_lineNumber();
            }
        });
    }
    EXPECT_GT(texts, 0);
}

// The story's save-list row shows the slot's write time as a date. That time is read from
// the saves file, which may hold any number: a time from 1970 up to the end of the year 9999
// is shown as its date, anything else (NaN, an infinity, a time before 1970 or past 9999)
// as no date at all, never as a date such as "-5877641-06-23 0:-35791395:0-8 UTC".
TEST_F(GameDataTest, TheStorysSaveRowShowsADateOnlyForATimeThatIsOne) {
    rt::Ref<platform::Xml> script;
    for (const auto& document : sourceDocuments(kRoot))
        walk(document.second, [&](const rt::Ref<platform::Xml>& e) {
            if (e->get_nodeName().str() != "preview") return;
            for (const rt::Ref<platform::Xml>& child : childElements(*e))
                if (child->get_nodeName().str() == "script") script = child;
        });
    ASSERT_TRUE(script);
    const script::ExprPtr parsed = quonda::eventscript::EventHandler::parseString(
        script->firstChild()->get_nodeValue(), rt::String("preview"), script->get_lineNumber());
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double ms;
        const char* date;
    } cases[] = {
        {1700000000000, "2023-11-14 22:13 UTC"},
        {951782400000, "2000-02-29 00:00 UTC"},
        {60000, "1970-01-01 00:01 UTC"},
        {253402300799999, "9999-12-31 23:59 UTC"},
        {253402300800000, ""},
        {0, ""},
        {-1, ""},
        {std::nan(""), ""},
        {inf, ""},
        {-inf, ""},
        {1e308, ""},
        {-1e308, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        rt::Ref<rt::StringMap> vars = quonda::eventscript::EventHandler::createVariables();
        vars->set(rt::String("state"), rt::Dynamic(rt::make<world::GameState>()));
        vars->set(rt::String("slot"), rt::Dynamic(1));
        const double ms = c.ms;
        vars->set(rt::String("getSaveTime"), rt::makeFunction([ms](rt::Args) { return rt::Dynamic(ms); }, 1));
        quonda::eventscript::EventHandler::interpret(parsed, vars, nullptr);
        EXPECT_EQ(rt::toText(vars->get(rt::String("previewDate"))).str(), c.date);
        EXPECT_EQ(rt::toText(vars->get(rt::String("previewProgress"))).str(), "0 / 3");
    }
}

}  // namespace
}  // namespace gamedata
