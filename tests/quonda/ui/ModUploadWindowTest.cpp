// The mod upload form: the id field's reading, the remembered tag choice, the single call of
// the upload callback and the tag descriptions under the window.

#include "OptionFixture.h"
#include "quonda/adv/ModUploadWindow.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/ListSprite.h"
#include "quonda/ui/MutableBoolValue.h"
#include "quonda/ui/StringTooltip.h"
#include "quonda/ui/TextField.h"
#include "runtime/AnonObj.h"
#include "runtime/Reflect.h"

namespace quonda::ui::test {

using adv::ModUploadWindow;
using data::ModHandler;

namespace {

// Sets up skins, texts and a clean tag setting for the form, and records each upload call. TAGS is
// static and null unless a test assigns it, which gives the form without tag rows.
class ModUploadWindowTest : public OptionFixture {
protected:
    void SetUp() override {
        OptionFixture::SetUp();
        // A window of the game application base; the game registers it with the base's.
        rt::registerClass<ModUploadWindow>();
        // The item skin's height of 20 goes into the window height that the tag test works out.
        ModHandler::button_ui->set(rt::String("default"), rt::Dynamic(rt::make<OptionSkin>(99, 40)));
        ModHandler::button_ui->set(rt::String("item"), rt::Dynamic(rt::make<OptionSkin>(99, 20)));
        // The form's texts come from the store section: new_id fills an empty id field, and a
        // tag's description is found under its name followed by _desc.
        common::Lang::loadLanguage(
            platform::Xml::parse(rt::String("<lang id='en'><section id='store'><text id='new_id'>New item</text>"
                                            "<text id='Art_desc'>Pictures</text></section></lang>"))
                ->firstElement(),
            rt::String("data/lang/"));
        common::Lang::setLang(rt::String("en"));
        // Kept so that TearDown can put the static list back for other tests.
        savedTags = ModUploadWindow::TAGS;
        ModUploadWindow::TAGS = nullptr;
        // The settings are shared under one name, and a choice stored by an earlier test would win
        // over the mod's own tags.
        settings()->get(rt::String("tags:data/mods/mine"))->deleteData();
    }
    void TearDown() override {
        ModUploadWindow::TAGS = savedTags;
        OptionFixture::TearDown();
    }
    static rt::Ref<common::Settings> settings() { return common::Settings::load(rt::String("settings")); }
    static rt::Ref<rt::ArrayObj> strings(std::initializer_list<const char*> items) {
        auto a = rt::makeArray();
        for (const char* s : items) a->items.push_back(rt::Dynamic(s));
        return a;
    }
    // A value that is no array gives an empty list, so a comparison fails instead of crashing.
    static std::vector<std::string> texts(const rt::Dynamic& list) {
        std::vector<std::string> out;
        if (auto* a = list.as<rt::ArrayObj>())
            for (const rt::Dynamic& v : a->items) out.push_back(rt::toText(v).str());
        return out;
    }
    // The form for a mod whose own tags are given; each upload call is recorded.
    rt::Ref<ModUploadWindow> form(const rt::Dynamic& storedId, const rt::Ref<rt::ArrayObj>& own = nullptr) {
        auto mod = rt::make<rt::AnonObj>();
        mod->set("name", rt::Dynamic("Mine"));
        mod->set("path", rt::Dynamic("data/mods/mine"));
        mod->set("tags", own ? rt::Dynamic(own) : rt::Dynamic(strings({"Items"})));
        info = rt::Dynamic(mod);
        return rt::make<ModUploadWindow>(rt::Ref<Container>(region), info, storedId,
                                         rt::makeFunction([this](rt::Args a) {
                                             // The first argument is passed over; the next three
                                             // are the id, the notes and the tags.
                                             calls.push_back({rt::argOr(a, 1), rt::argOr(a, 2), rt::argOr(a, 3)});
                                             return rt::Dynamic();
                                         }));
    }
    struct Call {
        rt::Dynamic id, notes, tags;
    };
    std::vector<Call> calls;
    rt::Dynamic info;
    rt::Ref<rt::ArrayObj> savedTags;
};

TEST_F(ModUploadWindowTest, OnlyAnIdOfDigitsReachesTheUploadAndTheUploadRunsOnce) {
    auto w = form(rt::Dynamic());
    // With no stored id the field shows the text new_id. That is not made of digits, so the upload
    // receives a null id.
    EXPECT_EQ(w->id->getText().str(), "New item");
    w->confirm();
    w->confirm();  // a second Enter before the window has gone
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].id.isNull());
    EXPECT_EQ(rt::toText(calls[0].notes).str(), "");
    // Without tags offered the mod's own tags go through and nothing is stored.
    EXPECT_EQ(calls[0].tags.as<rt::ArrayObj>(), rt::readMember(info, "tags", true).as<rt::ArrayObj>());
    EXPECT_FALSE(settings()->get(rt::String("tags:data/mods/mine"))->hasData());

    // The id is kept as text, so the zeros of "0042" survive. One other character, a space or a
    // sign included, or an empty field turns the whole id into null, yet the upload still takes
    // place.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"0042", true}, {"7", true}, {"12x", false}, {"", false}, {" 42", false}, {"4 2", false}, {"-1", false},
    };
    for (const auto& [text, kept] : cases) {
        calls.clear();
        // A new form for each case, because a form runs its upload a single time.
        auto f = form(rt::Dynamic("1"));
        EXPECT_EQ(f->id->getText().str(), "1");
        f->id->setText(rt::String(text));
        f->note->setText(rt::String("notes"));
        f->confirm();
        ASSERT_EQ(calls.size(), 1u);
        if (kept)
            EXPECT_EQ(rt::toText(calls[0].id).str(), text);
        else
            EXPECT_TRUE(calls[0].id.isNull()) << text;
        EXPECT_EQ(rt::toText(calls[0].notes).str(), "notes");
    }
}

TEST_F(ModUploadWindowTest, TheTitleShowsTheModsNameAsWritten) {
    // Loads the language again with a title that has a place for the name, then selects it so that
    // the window built below uses it.
    common::Lang::loadLanguage(
        platform::Xml::parse(
            rt::String(
                "<lang id='en'><section id='store'><text id='upload_title'>Upload {name}</text></section></lang>"))
            ->firstElement(),
        rt::String("data/lang/"));
    common::Lang::setLang(rt::String("en"));
    std::vector<std::string> traces;
    // Collects trace lines, since a name evaluated as markup would show up there as a script
    // error.
    common::TraceOutput::set(rt::makeFunction([&traces](rt::Args a) {
        traces.push_back(rt::toText(rt::argOr(a, 0)).str());
        return rt::Dynamic();
    }));
    // Both names begin with markup: one a plain tag, the other an expression that could not be
    // evaluated.
    for (const char* name : {"[b]x", "[eval=noSuch.x]"}) {
        auto mod = rt::make<rt::AnonObj>();
        mod->set("name", rt::Dynamic(name));
        mod->set("path", rt::Dynamic("data/mods/mine"));
        mod->set("tags", rt::Dynamic(strings({})));
        auto w = rt::make<ModUploadWindow>(rt::Ref<Container>(region), rt::Dynamic(mod), rt::Dynamic(), rt::Dynamic());
        std::string shown;
        // Looks for the title among the window's direct children. If none is a formatted text,
        // shown stays empty and the comparison below fails.
        for (int32_t i = 0; i < w->numChildren(); ++i)
            if (auto* t = dynamic_cast<text::TileFormattedText*>(w->getChildAt(i).get())) shown = t->txt.str();
        // The opening bracket is doubled, so "[b]x" becomes "Upload [[b]x".
        EXPECT_EQ(shown, "Upload [" + std::string(name)) << name;
    }
    // The trace function refers to the local vector, so it has to be removed before the test
    // returns.
    common::TraceOutput::set(rt::Dynamic());
    for (const std::string& line : traces) EXPECT_EQ(line.find("Script Error"), std::string::npos) << line;
}

TEST_F(ModUploadWindowTest, TagsShowTheStoredChoiceOrTheModsOwnAndConfirmStoresThem) {
    // Measured while TAGS is still null, so it is the height without tag rows.
    const double plainHeight = form(rt::Dynamic())->size->y;
    ModUploadWindow::TAGS =
        strings({"Items", "Areas", "Enemies", "Structures", "Vehicles", "Campaigns", "Art", "Music", "Translation"});
    // Nine tags: five rows of two, each row the item skin's height and 2 apart.
    auto w = form(rt::Dynamic(), strings({"Art", "Music"}));
    // Nine tags in pairs need five rows, and 5 * 22 + 30 makes the window 140 higher than the
    // plain one.
    EXPECT_DOUBLE_EQ(w->size->y, plainHeight + 5 * 22 + 30);
    ASSERT_EQ(w->tags->length(), 9);
    std::vector<std::string> on;
    for (const rt::Dynamic& v : w->tags->items)
        if (v.as<MutableBoolValue>()->getValue()) on.push_back(v.as<MutableBoolValue>()->id.str());
    // The names come out in the order of TAGS, whatever the order in the mod's own list.
    EXPECT_EQ(on, (std::vector<std::string>{"Art", "Music"}));
    // Switches Items on and Art off, so the choice becomes Items and Music, again in the order of
    // TAGS.
    w->tags->items[0].as<MutableBoolValue>()->setValue(true);
    w->tags->items[6].as<MutableBoolValue>()->setValue(false);
    w->confirm();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(texts(calls[0].tags), (std::vector<std::string>{"Items", "Music"}));
    // Confirming writes the choice under the mod's path as well as passing it to the upload.
    EXPECT_EQ(texts(settings()->get(rt::String("tags:data/mods/mine"))->getArray()),
              (std::vector<std::string>{"Items", "Music"}));
    // The stored choice wins over the mod's own tags.
    auto again = form(rt::Dynamic(), strings({"Art"}));
    // A second form for the same path finds that setting, so its mod's own tag Art stays off.
    on.clear();
    for (const rt::Dynamic& v : again->tags->items)
        if (v.as<MutableBoolValue>()->getValue()) on.push_back(v.as<MutableBoolValue>()->id.str());
    EXPECT_EQ(on, (std::vector<std::string>{"Items", "Music"}));
}

TEST_F(ModUploadWindowTest, HoveringATagShowsItsDescriptionBelowTheWindow) {
    ModUploadWindow::TAGS = strings({"Art"});
    auto w = form(rt::Dynamic());
    // The description area starts 10 below the window's lower edge.
    EXPECT_DOUBLE_EQ(w->details->get_y(), w->size->y + 10);
    // The tag name Art leads to the text Art_desc of the store section.
    w->onHover(rt::Dynamic("Art"), rt::Dynamic());
    auto* tip = w->details->info.as<StringTooltip>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->message.str(), "Pictures");
    // A null item means that nothing is hovered, and the description goes away.
    w->onHover(rt::Dynamic(), rt::Dynamic());
    EXPECT_TRUE(w->details->info.isNull());
    EXPECT_TRUE(w->isEnabled(rt::Dynamic("Art")));
}

TEST_F(ModUploadWindowTest, TheNotesHaveTheFocusFirstAndEnterMovesOnThenConfirms) {
    auto w = form(rt::Dynamic("12"));
    // The window has to be on the stage before onOpened, which moves the application's focus to
    // the notes.
    app->root->addChild(w.get());
    // Five characters but six bytes in UTF-8, which tells the two ways of counting apart.
    w->note->setText(rt::String("héllo"));
    w->onOpened();
    EXPECT_EQ(w->clickables->selected.get(), w->note.get());
    EXPECT_EQ(app->getFocus().get(), static_cast<display::Focusable*>(w->note.get()));
    // A cursor at 0 with its end at 5 selects the whole text, so typing would replace it.
    EXPECT_EQ(w->note->cursor, 0);
    EXPECT_EQ(w->note->cursor_end, 5);  // characters, not bytes
    // Enter in the notes goes on to the id and uploads nothing yet; the end at 2 covers the whole
    // "12".
    w->note->action(true);
    EXPECT_EQ(w->clickables->selected.get(), w->id.get());
    EXPECT_EQ(w->id->cursor_end, 2);
    EXPECT_TRUE(calls.empty());
    // Enter in the id field confirms the form, with the same result as calling confirm.
    w->id->action(true);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(rt::toText(calls[0].id).str(), "12");
    EXPECT_EQ(rt::toText(calls[0].notes).str(), "héllo");
    // Gives up the focus before the window leaves the stage, so the application does not keep a
    // field of a removed window focused.
    app->setFocus(nullptr);
    app->root->removeChild(w.get());
}

}  // namespace
}  // namespace quonda::ui::test
