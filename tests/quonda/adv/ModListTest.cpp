/*
 * Runs the mod list window against a temporary game folder: switching mods on and off, warnings,
 * store uploads and the rebuilding of rows on reload. Tests fill the shared mod array, open a list
 * on the fixture's screen, call its methods directly and read the choices and prompts it showed. A
 * mod's path is also the key of its on/off entry in the settings, so equal paths share a state.
 * Closing a list with changes calls prepareReload, which the test app counts. Working directory,
 * mod array, language and store client are process-wide and are put back at tear-down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AdvFixture.h"
#include "platform/Xml.h"
#include "quonda/adv/ModList.h"
#include "quonda/adv/ModUploadWindow.h"
#include "quonda/adv/Workshop.h"
#include "quonda/common/Data.h"
#include "quonda/common/Lang.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/ModInfo.h"
#include "quonda/event/Event.h"
#include "quonda/event/EventDispatcher.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/text/FormattedText.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/Choice.h"
#include "quonda/ui/Prompt.h"
#include "quonda/ui/TextField.h"
#include "runtime/ArrayObj.h"
#include "support/TempPath.h"

namespace advtest {
namespace {

namespace fs = std::filesystem;
using quonda::ModInfo;
using quonda::adv::AdvApp;
using quonda::adv::ModList;
using quonda::ui::Choice;
using quonda::ui::ModUploadWindow;
using quonda::ui::Prompt;

// The message a prompt shows and whether it asks.
std::string promptText(const rt::Ref<Prompt>& p) {
    // The text is expected as the prompt's first child. Another kind of child gives an empty
    // string, so a check on the wording fails rather than crashes.
    auto* t = dynamic_cast<quonda::text::FormattedText*>(p->getChildAt(0).get());
    return t ? t->txt.str() : std::string();
}
bool asks(const rt::Ref<Prompt>& p) {
    return !p->onAccept.isNull();
}

// A store that accepts every upload: a creation answers "create_item" and goes on with
// an update that answers "edit_item", as the store client does.
class AcceptingWorkshop : public quonda::adv::Workshop {
public:
    std::vector<std::string> calls;
    // Answers inside the call, with result 1 and item id 42, which the list takes as success. The
    // creation's answer comes before the update starts, so the id can be stored in between.
    void createItem(const Item& item, const Respond& respond) override {
        calls.push_back("create " + item.title + " " + item.notes);
        respond("create_item", 1, 42);
        updateItem(42, item, respond);
    }
    void updateItem(uint64_t id, const Item& item, const Respond& respond) override {
        calls.push_back("update " + std::to_string(id) + " " + fs::path(item.preview).filename().string());
        respond("edit_item", 1, id);
    }
};

class CountingApp : public TestApp {
public:
    using TestApp::TestApp;
    int prepared = 0;
    rt::Dynamic prepareReload() override {
        ++prepared;
        return rt::Dynamic();
    }
};

class ModListTest : public AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        folder = testsupport::tempPath("modlist");
        fs::remove_all(folder);
        fs::create_directories(folder + "/data/mods/mine");
        old = fs::current_path();
        // Relative paths such as data/mods/mine resolve from here, so the switch comes before the
        // app and the settings are made. The old directory is noted first for the way back.
        fs::current_path(folder);
        counting = rt::make<CountingApp>();
        app = counting;
        app->loading = false;
        modSettings = quonda::common::Settings::load(rt::String("settings"));
        quonda::ModHandler::mods = rt::makeArray();
        // As at start-up, the built-in skins are not made yet, whatever ran before.
        quonda::ModHandler::unknown_button = rt::Dynamic();
        quonda::ModHandler::unknown_scroll = rt::Dynamic();
        quonda::ModHandler::unknown_progress = rt::Dynamic();
        // Prompts show the current wording of their texts: each text reads as its id.
        quonda::common::Lang::loadLanguage(
            platform::Xml::parse(rt::String("<lang id='en'><section id='modio'><text id='preview'>preview</text>"
                                            "<text id='preview_large'>preview_large</text>"
                                            "<text id='upload_success'>upload_success</text>"
                                            "<text id='disable_warning'>Disable {mod}?</text>"
                                            "<text id='kept'>It stays on.</text></section>"
                                            "<section id='store'><text id='new_id'>new</text></section></lang>"))
                ->firstElement(),
            rt::String("data/lang/"));
        quonda::common::Lang::setLang(rt::String("en"));
    }
    void TearDown() override {
        quonda::adv::Workshop::current() = std::make_shared<quonda::adv::Workshop>();
        quonda::ModHandler::mods = nullptr;
        list = nullptr;
        counting = nullptr;
        // The folder is left before it is deleted, as some systems refuse to remove a current
        // directory.
        fs::current_path(old);
        fs::remove_all(folder);
        quonda::common::Lang::reset();
        AdvFixture::TearDown();
    }
    // The path decides more than the name: it keys the on/off entry, and the mod at data/mods/mine
    // is the one offered for upload.
    rt::Ref<ModInfo> addMod(const char* name, const char* path) {
        auto mod = rt::make<ModInfo>(modSettings);
        mod->name = rt::String(name);
        mod->path = rt::String(path);
        mod->enabled = true;
        quonda::ModHandler::mods->items.emplace_back(mod);
        return mod;
    }
    rt::Ref<ModList> open() {
        list = rt::make<ModList>(app->screen, nullptr);
        // Being on stage is what makes the list listen for reloads.
        app->root->addChild(list.get());
        return list;
    }
    // Names in the last Choice shown, in map order, or nothing if there was none. The result does
    // not tell whether a new menu appeared, so the tests count shown windows for that.
    std::vector<std::string> options() const {
        std::vector<std::string> out;
        if (auto c = app->screen->last<Choice>())
            for (const rt::String& v : c->functionMap->keys()) out.push_back(v.str());
        return out;
    }
    void writePreview(const std::string& name, size_t size) {
        std::ofstream(folder + "/data/mods/mine/" + name, std::ios::binary) << std::string(size, 'x');
    }

    std::string folder;
    fs::path old;
    rt::Ref<CountingApp> counting;
    rt::Ref<quonda::common::Settings> modSettings;
    rt::Ref<ModList> list;
};

TEST_F(ModListTest, AMissingEntryCountsAsEnabledAndTheMenuOffersWhatTheModHas) {
    auto plain = addMod("Plain", "import/plain");
    auto site = addMod("Site", "import/site");
    site->website = rt::String("https://example.invalid");
    auto mine = addMod("Mine", "data/mods/mine");
    open();
    EXPECT_EQ(list->items->length(), 3);
    EXPECT_TRUE(list->isEnabled(rt::Dynamic(plain)));

    // The menu grows with what the mod has: a website adds visit_website, the folder
    // data/mods/mine adds store.upload. Plain has neither and is left with the switch alone.
    list->onSelect(rt::Dynamic(site), rt::Dynamic());
    EXPECT_EQ(options(), (std::vector<std::string>{"disable", "visit_website"}));
    list->onSelect(rt::Dynamic(mine), rt::Dynamic());
    EXPECT_EQ(options(), (std::vector<std::string>{"disable", "store.upload"}));
    EXPECT_EQ(app->screen->shown.back().layer, 4);  // the UI layer

    // A single option runs at once: no window.
    const size_t shown = app->screen->shown.size();
    list->onSelect(rt::Dynamic(plain), rt::Dynamic());
    EXPECT_EQ(app->screen->shown.size(), shown);
    EXPECT_FALSE(list->isEnabled(rt::Dynamic(plain)));
    EXPECT_TRUE(list->reloadOnClose);
    list->onSelect(rt::Dynamic(plain), rt::Dynamic());
    EXPECT_TRUE(list->isEnabled(rt::Dynamic(plain)));
    // A mod without a folder offers "enable" only, and that changes nothing.
    auto folderless = addMod("None", "");
    folderless->path = rt::String();
    EXPECT_FALSE(list->isEnabled(rt::Dynamic(folderless)));
    list->enable(rt::Dynamic(folderless));
    EXPECT_FALSE(list->isEnabled(rt::Dynamic(folderless)));
}

// The core data is never offered to be switched off: the load would keep it on. Selecting
// its row shows nothing and asks nothing, even with a warning of its own, and switching it
// off by name changes nothing; a core a settings file holds off may be switched on again.
TEST_F(ModListTest, TheCoreIsNotOfferedToBeSwitchedOff) {
    // The path data/core is what counts, not the name: a mod called core at import/core can be
    // switched off further down.
    auto core = addMod("core", "data/core");
    core->disableWarning = rt::String("It stays on.");
    open();
    EXPECT_FALSE(list->canSwitch(rt::Dynamic(core)));
    EXPECT_TRUE(list->canSwitch(rt::Dynamic(addMod("Plain", "import/plain"))));
    const size_t shown = app->screen->shown.size();
    list->onSelect(rt::Dynamic(core), rt::Dynamic());
    list->enable(rt::Dynamic(core));
    EXPECT_EQ(app->screen->shown.size(), shown);
    EXPECT_TRUE(list->isEnabled(rt::Dynamic(core)));
    EXPECT_FALSE(list->reloadOnClose);
    // With the entry set to off by hand, selecting the row does act, because switching the core on
    // is allowed.
    modSettings->get(rt::String("data/core"))->setBool(rt::Dynamic(false));
    list->onSelect(rt::Dynamic(core), rt::Dynamic());
    EXPECT_TRUE(list->isEnabled(rt::Dynamic(core)));
}

TEST_F(ModListTest, TogglingTwiceStillReloadsOnceWhenTheWindowCloses) {
    auto mod = addMod("Plain", "import/plain");
    open();
    // enable switches over in both directions: on to off here, then off to on. The setting ends as
    // true, where it started, yet the reload flag stays up, since it records that something was
    // touched and not a difference.
    list->enable(rt::Dynamic(mod));
    list->enable(rt::Dynamic(mod));
    EXPECT_TRUE(rt::toBool(modSettings->get(rt::String("import/plain"))->getBool()));
    EXPECT_TRUE(list->reloadOnClose);
    list->close();
    EXPECT_EQ(counting->prepared, 1);
    EXPECT_FALSE(list->reloadOnClose);
    list->close();
    EXPECT_EQ(counting->prepared, 1);
}

TEST_F(ModListTest, DisablingAModWithAWarningAsksFirst) {
    auto mod = addMod("Big Mod", "import/big");
    mod->disableWarning = rt::String("Saves need it.");
    open();
    list->enable(rt::Dynamic(mod));
    auto prompt = app->screen->last<Prompt>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(asks(prompt));
    EXPECT_NE(promptText(prompt).find("Saves need it."), std::string::npos);
    // Button 1 refuses and button 0 accepts. Refusing must leave the mod on and no reload pending,
    // and the next try asks again.
    press(prompt, 1);
    EXPECT_TRUE(list->isEnabled(rt::Dynamic(mod)));
    EXPECT_FALSE(list->reloadOnClose);
    list->enable(rt::Dynamic(mod));
    press(app->screen->last<Prompt>(), 0);
    EXPECT_FALSE(list->isEnabled(rt::Dynamic(mod)));
    // Enabling never asks.
    const size_t shown = app->screen->shown.size();
    list->enable(rt::Dynamic(mod));
    EXPECT_EQ(app->screen->shown.size(), shown);
    EXPECT_TRUE(list->isEnabled(rt::Dynamic(mod)));
}

TEST_F(ModListTest, TheDisablePromptShowsTheModsOwnTextsAsWritten) {
    open();
    for (const char* name : {"[b]x", "[eval=noSuch.x]"}) {
        auto mod = addMod(name, (std::string("import/") + (name[1] == 'b' ? "b" : "e")).c_str());
        mod->disableWarning = rt::String(std::string("See [eval=noSuch.y] in ") + name);
        list->enable(rt::Dynamic(mod));
        const std::string shown = promptText(app->screen->last<Prompt>());
        // A bracket opens markup, so it is doubled to be shown as text: [b]x is expected as [[b]x.
        // The check reads the prompt's source text, where the doubling is still visible.
        EXPECT_NE(shown.find("Disable [" + std::string(name) + "?"), std::string::npos) << shown;
        EXPECT_NE(shown.find("See [[eval=noSuch.y] in ["), std::string::npos) << shown;
    }
    for (const std::string& line : traces) EXPECT_EQ(line.find("Script Error"), std::string::npos) << line;
}

// A warning may name a text of the languages, and then reads in the player's language; a
// name no language has reads as written.
TEST_F(ModListTest, AWarningThatNamesATextReadsInTheLanguage) {
    open();
    const struct {
        const char* warning;
        const char* shown;
    } cases[] = {{"modio>kept", "Disable core?\n\nIt stays on."}, {"modio>none", "Disable core?\n\nmodio>none"}};
    for (const auto& c : cases) {
        auto mod = addMod("core", "import/core");
        mod->disableWarning = rt::String(c.warning);
        // The prompts are not answered, so the mod stays on and the second row asks as well,
        // though both rows share the path import/core.
        list->enable(rt::Dynamic(mod));
        EXPECT_EQ(promptText(app->screen->last<Prompt>()), c.shown) << c.warning;
    }
}

TEST_F(ModListTest, ThePreviewMustBeThereAndSmallerThanAMillionBytes) {
    auto mod = addMod("Mine", "data/mods/mine");
    open();
    list->uploadStore(rt::Dynamic(mod));
    EXPECT_TRUE(promptText(app->screen->last<Prompt>()).ends_with("preview"));
    // The limit itself is refused: 1000000 bytes is too large, while 999999 goes through to the
    // upload form.
    writePreview("preview.png", 1000000);
    list->uploadStore(rt::Dynamic(mod));
    EXPECT_TRUE(promptText(app->screen->last<Prompt>()).ends_with("preview_large"));
    writePreview("preview.png", 999999);
    list->uploadStore(rt::Dynamic(mod));
    auto form = app->screen->last<ModUploadWindow>();
    ASSERT_NE(form, nullptr);
    // No id is stored yet, so the field shows the text new_id of the store section, which reads
    // "new" in the test language.
    EXPECT_EQ(form->id->getText().str(), "new");
    // A mod that failed to load uploads nothing.
    mod->error = true;
    const size_t shown = app->screen->shown.size();
    list->uploadStore(rt::Dynamic(mod));
    EXPECT_EQ(app->screen->shown.size(), shown);
}

TEST_F(ModListTest, ANewUploadStoresTheItemTwiceAndOnlyTheUpdateShowsSuccess) {
    auto workshop = std::make_shared<AcceptingWorkshop>();
    quonda::adv::Workshop::current() = workshop;
    auto mod = addMod("Mine", "data/mods/mine");
    writePreview("preview.png", 10);
    // With both files there, the jpg is the one sent, as the recorded calls show.
    writePreview("preview.jpg", 10);
    open();
    list->uploadStore(rt::Dynamic(mod));
    auto form = app->screen->last<ModUploadWindow>();
    ASSERT_NE(form, nullptr);
    const size_t shown = app->screen->shown.size();
    form->id->setText(rt::String(""));
    form->note->setText(rt::String("first"));
    form->confirm();
    EXPECT_EQ(workshop->calls, (std::vector<std::string>{"create Mine first", "update 42 preview.jpg"}));
    // One prompt only: the update's success, which offers the item's page.
    ASSERT_EQ(app->screen->shown.size(), shown + 1);
    auto success = app->screen->last<Prompt>();
    EXPECT_TRUE(promptText(success).ends_with("upload_success"));
    EXPECT_TRUE(asks(success));
    // The id from the answer is kept as text under "store:" plus the mod's path, and the next form
    // is filled from there.
    EXPECT_EQ(AdvApp::settings->get(rt::String("store:data/mods/mine"))->getString().str(), "42");
    // The next upload starts from the stored id and only updates.
    workshop->calls.clear();
    list->uploadStore(rt::Dynamic(mod));
    form = app->screen->last<ModUploadWindow>();
    EXPECT_EQ(form->id->getText().str(), "42");
    form->note->setText(rt::String("second"));
    form->confirm();
    EXPECT_EQ(workshop->calls, (std::vector<std::string>{"update 42 preview.jpg"}));
}

TEST_F(ModListTest, WithoutAStoreTheUploadFailsWithItsReason) {
    auto mod = addMod("Mine", "data/mods/mine");
    writePreview("preview.png", 10);
    open();
    // No client is put in place here, and the one in use answers with a failure, which must give a
    // notice without a question.
    list->uploadStore(rt::Dynamic(mod));
    auto form = app->screen->last<ModUploadWindow>();
    form->id->setText(rt::String("12x"));
    form->confirm();
    auto fail = app->screen->last<Prompt>();
    EXPECT_TRUE(promptText(fail).ends_with(": No Store Connection"));
    EXPECT_FALSE(asks(fail));
    // A failed upload must not store the typed id, or the next form would offer 12x.
    EXPECT_TRUE(AdvApp::settings->get(rt::String("store:data/mods/mine"))->getString().isNull());
    EXPECT_EQ(ModList::resultText(99).str(), "Unknown (99)");
}

TEST_F(ModListTest, RowsFollowReloadsWhileOnStageAndRowScriptsSeeTheirItemAndButton) {
    addMod("One", "import/one");
    open();
    ASSERT_NE(quonda::ModHandler::dispatcher, nullptr);
    addMod("Two", "import/two");
    auto reload = rt::make<quonda::event::Event>(rt::String("reload"));
    quonda::ModHandler::dispatcher->dispatchEvent(reload.get());
    // The list opened with one row; the reload event makes it read the array again.
    EXPECT_EQ(list->items->length(), 2);
    list->close();
    // close() alone is not the end: the window leaves the stage once its closing move is finished,
    // and stops listening then.
    list->finishMove();
    addMod("Three", "import/three");
    quonda::ModHandler::dispatcher->dispatchEvent(reload.get());
    EXPECT_EQ(list->items->length(), 2);  // off stage: no longer listening

    auto row = rt::make<quonda::XmlPath>(
        platform::Xml::parse(rt::String("<row><onInit><script>trace(item.name + ' ' + button)</script></onInit>"
                                        "<onInit><script>trace('second')</script></onInit></row>"))
            ->firstElement(),
        rt::String("data/"));
    // A value named item is set beforehand to show that the row's own is temporary: the script
    // sees One, and "kept" is back afterwards, while button, unset before, is null again.
    list->vars->set("item", rt::Dynamic("kept"));
    list->createListButton(rt::Dynamic("B"), row, quonda::ModHandler::mods->items[0]);
    // The row runs its first onInit and not the next, so "second" is missing, unlike the onSelect
    // blocks of a renderer, which run one after the other.
    EXPECT_EQ(traces, (std::vector<std::string>{"One B"}));
    EXPECT_EQ(rt::toText(list->vars->get("item")).str(), "kept");
    EXPECT_TRUE(list->vars->get("button").isNull());
}

}  // namespace
}  // namespace advtest
