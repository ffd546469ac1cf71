/*
 * Gives localisation tests an empty registry, fresh value caches, a new dispatcher and font table,
 * and a record of trace output. All of these are static and outlive a test, so a derived fixture
 * that overrides SetUp must call this one first, and its TearDown must end with this one. Tests
 * feed XML in through load and read cached values back through text.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Xml.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/Keyboard.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Register.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/EventDispatcher.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::common::testing {

// A clean localisation registry per test, with the trace output recorded.
class LangFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerClasses();
        // Taken before the test body runs and put back in TearDown, so a test may replace
        // Lang::parse without affecting the next one.
        savedParse = Lang::parse;
        Lang::reset();
        // Lang::reset leaves these caches alone, so without new maps a test would be handed values
        // made by an earlier one.
        for (rt::Ref<rt::StringMap>* cache :
             {&Lang::text_cache, &Lang::message_cache, &Lang::template_cache, &Lang::key_cache})
            *cache = rt::make<rt::StringMap>();
        Lang::dispatcher = rt::make<event::EventDispatcher>();
        Lang::defaultKeyboard = nullptr;
        common::FontManager::font_map = rt::make<rt::StringMap>();
        common::FontManager::defaultFont = rt::make<mutable_::Mutable>();
        // The function holds its own shared pointer to the list, so a late trace still has
        // somewhere to go after the fixture is gone.
        TraceOutput::set(rt::makeFunction(
            [t = traces](rt::Args a) {
                t->push_back(rt::toText(a[0]).str());
                return rt::Dynamic();
            },
            2));
    }
    void TearDown() override {
        TraceOutput::set(rt::Dynamic());
        Lang::parse = savedParse;
        Lang::reset();
    }

    // Parsing yields the document, so the root element is taken out of it; the string therefore
    // needs a root.
    static rt::Ref<platform::Xml> element(const std::string& xml) {
        return platform::Xml::parse(rt::String(xml))->firstElement();
    }
    // Hands a "lang" element to the registry as the data loader does.
    static void load(const std::string& xml, const char* folder = "data/lang/") {
        Lang::loadLanguage(element(xml), rt::String(folder));
    }
    // The marker keeps a value of another kind apart from a Mutable that holds empty text.
    static std::string text(const rt::Dynamic& value) {
        auto* m = value.as<mutable_::Mutable>();
        return m ? rt::toText(m->get()).str() : "<no value>";
    }

    std::shared_ptr<std::vector<std::string>> traces = std::make_shared<std::vector<std::string>>();
    rt::Dynamic savedParse;
};

}  // namespace quonda::common::testing
