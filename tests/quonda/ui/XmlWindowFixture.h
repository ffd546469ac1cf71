/*
 * Builds XML windows from layout strings and gathers what their scripts do. SetUp installs a
 * default font, a trace function and fresh script variables, and each window made by the helper
 * shares those variables and one empty skin. A test therefore passes values in through vars before
 * building, and afterwards reads results from vars, log or traces. The trace function and the
 * fonts are global state, which TearDown takes back before the base fixture ends.
 */
#pragma once

// XML windows over the focus fixture's application and region: layouts given as text,
// script variables the test can read, and the trace lines (script errors) captured.

#include <string>
#include <vector>

#include "../text/TextFixture.h"
#include "FocusFixture.h"
#include "TextKinds.h"
#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/Xml.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/text/RevealText.h"
#include "quonda/text/TileRevealText.h"
#include "quonda/ui/EmptyDrawableFactory.h"
#include "quonda/ui/RegisterWidgets.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/Builtin.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/InterpClasses.h"
#include "script/Register.h"

namespace quonda::ui::test {

class XmlWindowFixture : public FocusFixture {
protected:
    // Runs before each test, so the registrations are repeated and must bear that.
    void SetUp() override {
        script::registerClasses();
        script::registerInterpClasses();
        platform::registerClasses();
        FocusFixture::SetUp();
        registerWidgets();
        registerTextKinds();
        rt::registerClass<text::RevealText>();
        rt::registerClass<text::TileRevealText>();
        rt::registerClass<text::Pause>();
        common::FontManager::font_map = rt::make<rt::StringMap>();
        common::FontManager::defaultFont = rt::make<common::mutable_::Mutable>();
        rt::Ref<common::Font> font = text::test::letters(20, 15, 16);
        font->userData = rt::Dynamic(platform::Image::create(64, 32));
        common::FontManager::set("default", rt::Dynamic(font));
        // The function keeps a pointer to this fixture while the trace output is static, so
        // TearDown has to replace it before the fixture is destroyed.
        common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(rt::argOr(a, 0)).str());
            return rt::Dynamic();
        }));
        vars = eventscript::EventHandler::createVariables();
        // Lets a layout report its progress: <script>log('s')</script> appends "s", so tests can
        // check both that a script ran and in which order.
        vars->set(rt::String("log"), rt::makeFunction([this](rt::Args a) {
                      log.push_back(rt::toText(rt::argOr(a, 0)).str());
                      return rt::Dynamic();
                  }));
        skin = rt::make<EmptyDrawableFactory>();
    }
    void TearDown() override {
        vars = nullptr;
        skin = nullptr;
        common::TraceOutput::set(rt::Dynamic());
        common::FontManager::reset();
        FocusFixture::TearDown();
    }

    // The first element of the text becomes the layout's root; anything after it is not used.
    static rt::Ref<eventscript::XmlPath> layout(const std::string& text) {
        return rt::make<eventscript::XmlPath>(platform::Xml::parse(rt::String(text))->firstElement(),
                                              rt::String("data/"));
    }
    // A window of the layout, not animated, not yet shown.
    rt::Ref<XMLWindow> window(const std::string& text, bool modal = true) {
        // Windows made in one test see the same variables, so what one window's script sets is
        // there for the next.
        return rt::make<XMLWindow>(rt::Ref<Container>(region), rt::Dynamic(skin), layout(text), vars, nullptr, modal,
                                   false, false);
    }
    // Whether a trace line starts with the script error prefix.
    int scriptErrors() const {
        // Counts lines rather than occurrences, and finds the text at any position in a line.
        // Clear traces first to count from a certain point on.
        int n = 0;
        for (const std::string& t : traces)
            if (t.find("Script Error: ") != std::string::npos) ++n;
        return n;
    }
    double var(const char* name) const { return rt::toNumber(vars->get(rt::String(name))); }

    rt::Ref<rt::StringMap> vars;
    rt::Ref<EmptyDrawableFactory> skin;
    std::vector<std::string> traces;
    std::vector<std::string> log;
};

}  // namespace quonda::ui::test
