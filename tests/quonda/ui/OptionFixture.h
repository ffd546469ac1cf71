/*
 * Prepares the static state that option rows read and supplies the skin, the logging handler and
 * the helpers their tests share. SetUp runs the base fixture first and then fills the tile, skin,
 * settings, language and font registries; TearDown clears its own state before the base fixture
 * goes. A typical test builds a row, puts it on the stage with onStage, drives it, and compares
 * the observable's text or the handler's log.
 */
#pragma once

// Option values and option rows on an application over the fake platform: a button skin
// 30 pixels high, stand-in tiles for the check boxes, skins registered for the arrows,
// spinner buttons and sliders, a fresh "settings" record and localisation per test, and
// an item handler that logs what the rows tell it.

#include <set>
#include <string>
#include <vector>

#include "FocusFixture.h"
#include "SkinFixture.h"
#include "TextKinds.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/data/ModHandler.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/text/TextFormat.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/OptionRenderer.h"
#include "quonda/ui/PointFactory.h"
#include "quonda/ui/TouchAdapter.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"
#include "runtime/ClassBuilder.h"
#include "runtime/StringMap.h"

namespace quonda::ui::test {

// A button skin of the given default size with the four state layers.
class OptionSkin : public rt::RefObj, public ButtonFactory {
public:
    double w, h;
    // Rows built with the default skin are 30 high because they take their height from it; the
    // width of 99 is for callers that ask for the skin's own width.
    OptionSkin(double w_ = 99, double h_ = 30) : w(w_), h(h_) {}
    double defaultWidth() override { return w; }
    double defaultHeight() override { return h; }
    rt::Dynamic createBG(double a, double b) override { return rect(a, b); }
    rt::Dynamic createHover(double a, double b) override { return rect(a, b); }
    rt::Dynamic createPressed(double a, double b) override { return rect(a, b); }
    rt::Dynamic createDisabled(double a, double b) override { return rect(a, b); }
    int32_t getTextColor() override { return -1; }
    int32_t getTextSize() override { return -1; }
    int32_t getTextAlign() override { return 0; }
    rt::Dynamic getFont() override { return {}; }
    double getDropShadow() override { return 0; }
    int32_t getDropShadowColor() override { return 0; }
    rt::Ref<renderer::BlendMode> getBlendMode() override { return nullptr; }
    double getPressY() override { return 0; }

private:
    // Makes a new rectangle on each call, so the four state layers of a button are separate
    // objects.
    static rt::Dynamic rect(double a, double b) {
        return rt::Dynamic(
            rt::make<display::RectangleDisplayable>(-1, rt::make<display::Rectangle2D>(0, 0, a, b).get()));
    }
};

// Logs "select ID", "hover ID" and "hover null"; ids in `disabled` are not enabled.
class LogHandler : public rt::RefObj, public ItemHandler {
public:
    std::vector<std::string> log;
    std::set<std::string> disabled;
    void onSelect(const rt::Dynamic& item, const rt::Dynamic&) override { log.push_back("select " + name(item)); }
    void onHover(const rt::Dynamic& item, const rt::Dynamic&) override { log.push_back("hover " + name(item)); }
    // Ids are compared by their text, so an item need not be a string to match an entry.
    bool isEnabled(const rt::Dynamic& item) override { return !disabled.count(name(item)); }
    // Swapping empties the log, so each call returns just the entries since the previous one.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

private:
    static std::string name(const rt::Dynamic& v) { return v.isNull() ? "null" : rt::toText(v).str(); }
};

class OptionFixture : public FocusFixture {
protected:
    void SetUp() override {
        FocusFixture::SetUp();
        registerTextKinds();
        tile::Tile::reset();
        // Both marks are needed: a toggle button throws when it is made while one of them is
        // missing.
        addRealTile("checkbox.off", 16, 16);
        addRealTile("checkbox.on", 16, 16);
        skin = rt::make<OptionSkin>();
        data::ModHandler::button_ui = rt::make<rt::StringMap>();
        // The direction skin is 20 wide and the spinner skin 30, so a measured arrow width tells
        // which one was used.
        data::ModHandler::button_ui->set(rt::String("dirbutton"), rt::Dynamic(rt::make<OptionSkin>(20, 20)));
        data::ModHandler::button_ui->set(rt::String("spinnerbutton"), rt::Dynamic(rt::make<OptionSkin>(30, 30)));
        data::ModHandler::scroll_ui = rt::make<rt::StringMap>();
        data::ModHandler::scroll_ui->set(rt::String("default"), rt::Dynamic(rt::make<scroll::DefaultScrollUI>()));
        common::Settings::settings = rt::make<rt::StringMap>();
        common::Lang::reset();
        // The loop goes over the addresses of the static pointers, so that each cache is given a
        // map of its own.
        for (rt::Ref<rt::StringMap>* cache : {&common::Lang::text_cache, &common::Lang::message_cache,
                                              &common::Lang::template_cache, &common::Lang::key_cache})
            *cache = rt::make<rt::StringMap>();
        common::Lang::dispatcher = rt::make<event::EventDispatcher>();
        common::FontManager::font_map = rt::make<rt::StringMap>();
        common::FontManager::defaultFont = rt::make<common::mutable_::Mutable>();
        // The accessor returns a reference to the shared option; clearing it makes the next
        // languageOption() call create a new one.
        OptionRenderer::language() = nullptr;
        handler = rt::make<LogHandler>();
        // The text size is global, so it is put back in TearDown whatever a test did to it.
        savedSize = text::TextFormat::SIZE;
    }
    void TearDown() override {
        text::TextFormat::SIZE = savedSize;
        OptionRenderer::language() = nullptr;
        handler = nullptr;
        skin = nullptr;
        tile::Tile::reset();
        data::ModHandler::button_ui = nullptr;
        data::ModHandler::scroll_ui = nullptr;
        data::ModHandler::modInfo = nullptr;
        common::Settings::settings = nullptr;
        common::Lang::reset();
        for (rt::Ref<rt::StringMap>* cache : {&common::Lang::text_cache, &common::Lang::message_cache,
                                              &common::Lang::template_cache, &common::Lang::key_cache})
            *cache = nullptr;
        // A test that stops at a failed ASSERT never reaches its own clearing of the adapter, so
        // it is repeated here.
        TouchAdapter::instance() = nullptr;
        FocusFixture::TearDown();
    }

    static rt::Ref<common::mutable_::Mutable> observable(const rt::Dynamic& v) {
        auto m = rt::make<common::mutable_::Mutable>();
        // The value goes in before anything can listen, so no listener hears of the first value.
        m->set(v);
        return m;
    }
    // Keeps a missing observable apart from one that holds null, so a failed comparison shows
    // which it was.
    static std::string textOf(common::mutable_::Mutable* m) {
        if (!m) return "<none>";
        const rt::Dynamic v = m->get();
        return v.isNull() ? "null" : rt::toText(v).str();
    }
    // Counts the "updated" events of an observable.
    static rt::Dynamic counter(int* n) {
        // The function keeps the raw pointer, so the counted int must outlive the object it
        // listens to.
        return rt::makeFunction(
            [n](rt::Args) {
                ++*n;
                return rt::Dynamic();
            },
            1);
    }
    template <class T>
    rt::Ref<T> onStage(const rt::Ref<T>& row) {
        // Hands the row back so that making and staging it can be written as one expression.
        app->root->addChild(row.get());
        return row;
    }
    // The message of the script error f raises, or "" when it raises none.
    template <class F>
    static std::string errorOf(F f) {
        // Only script errors are caught; another kind of exception passes through and fails the
        // test.
        try {
            f();
        } catch (const rt::ScriptException& e) {
            return rt::toText(e.value()).str();
        }
        return "";
    }

    rt::Ref<OptionSkin> skin;
    rt::Ref<LogHandler> handler;
    int32_t savedSize = 16;
};

}  // namespace quonda::ui::test
