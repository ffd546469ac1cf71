#pragma once

#include <string>
#include <vector>

#include "AdvFixture.h"
#include "WindowFixture.h"
#include "platform/Xml.h"
#include "quonda/adv/AdvEventHandler.h"
#include "quonda/common/Register.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/controls/Register.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/LerpSpriteBase.h"
#include "quonda/lerp/Register.h"
#include "quonda/lerp/keyframe/Register.h"
#include "quonda/transition/Register.h"
#include "quonda/ui/Choice.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/StringButton.h"
#include "quonda/ui/Window.h"
#include "quonda/text/Register.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"
#include "script/Locals.h"

namespace advtest {

// Stand-ins for the windows the factories make: a window of the real kind (close, doClose
// and onClose are the window's own) that records what it was given. close() marks it closed
// and runs onClose; doClose() only marks it removed. The test reads the record, and the
// window's own members, through field().
template <class W>
class Recorded : public W {
public:
    using W::W;
    rt::Ref<rt::AnonObj> record = rt::make<rt::AnonObj>();

    void close() override {
        record->set("closed", rt::Dynamic(true));
        if (!this->onClose.isNull()) rt::call(this->onClose, {});
    }
    void doClose() override { record->set("removed", rt::Dynamic(true)); }
    void traverse(rt::Tracer& t) override {
        t(record);
        W::traverse(t);
    }
    void clearReferences() override {
        record = rt::make<rt::AnonObj>();
        W::clearReferences();
    }
    // The recorded value of that name, else the window's member by its script name.
    rt::Dynamic field(const char* name) {
        if (record->has(name)) return record->get(name);
        return rt::readMember(rt::Dynamic(static_cast<rt::RefObj*>(this)), name, false);
    }
};
// A dialogue box or layout window; a box's params are a field, as a DialogueBox's are.
class FakeWindow : public Recorded<quonda::ui::Window> {
    RT_CLASS(FakeWindow)
public:
    rt::Dynamic params;
};

// A choice window over the options in the region, with the built-in button skin. It is a
// single choice whatever count it records: ticking needs the check box tiles.
class FakeChoice : public Recorded<quonda::ui::Choice> {
public:
    FakeChoice(const rt::Dynamic& region, const rt::Ref<rt::ArrayObj>& labels, const rt::Ref<rt::ArrayObj>& tooltips,
               const rt::Ref<rt::ArrayObj>& actions, int32_t width, bool closeable)
        : Recorded<quonda::ui::Choice>(rt::Ref<quonda::ui::Container>(region.as<quonda::ui::Container>()),
                                       quonda::data::ModHandler::getButtonUI(rt::String("default")), rt::String("s"),
                                       labels, tooltips, actions, width, 1, closeable) {}
};

inline rt::Ref<FakeWindow> fakeWindow(const std::string& kind) {
    auto w = rt::make<FakeWindow>();
    w->record->set("kind", rt::Dynamic(rt::String(kind)));
    w->record->set("closed", rt::Dynamic(false));
    w->record->set("removed", rt::Dynamic(false));
    return w;
}

// The handler with its window factories replaced by records of what they were given.
class NodeHandler : public quonda::adv::AdvEventHandler {
public:
    using AdvEventHandler::AdvEventHandler;

    rt::Dynamic makeDialogueBox(const rt::Dynamic&, const rt::Dynamic& ui, const rt::Dynamic& xml,
                                const rt::Dynamic& text, const rt::Dynamic& speaker, const rt::Ref<rt::StringMap>& v,
                                const rt::Ref<script::Locals>&, const rt::Dynamic& onClose, bool animate, bool modal,
                                const rt::Dynamic& params) override {
        auto box = fakeWindow("box");
        box->onClose = onClose;
        rt::AnonObj& r = *box->record;
        r.set("ui", ui);
        r.set("xml", xml);
        r.set("text", text);
        r.set("speaker", speaker);
        r.set("animate", rt::Dynamic(animate));
        r.set("modal", rt::Dynamic(modal));
        box->params = params;
        // What the box's own scripts would see while it is built.
        r.set("seenSpeaker", v ? v->get(rt::String("speaker")) : rt::Dynamic());
        r.set("seenParams", eval(rt::String("params")));
        boxes.push_back(rt::Dynamic(box));
        return rt::Dynamic(box);
    }
    rt::Dynamic makeChoice(const rt::Dynamic& region, const rt::Dynamic& dialogue, const rt::Ref<platform::Xml>&,
                           const rt::Ref<rt::ArrayObj>& labels, const rt::Ref<rt::ArrayObj>& tooltips,
                           const rt::Ref<rt::ArrayObj>& actions, int32_t width, int32_t count, bool closeable, double,
                           double, int32_t) override {
        auto choice = rt::make<FakeChoice>(region, labels, tooltips, actions, width, closeable);
        rt::AnonObj& r = *choice->record;
        r.set("kind", rt::Dynamic(rt::String("choice")));
        r.set("closed", rt::Dynamic(false));
        r.set("labels", rt::Dynamic(labels));
        r.set("tooltips", rt::Dynamic(tooltips));
        r.set("actions", rt::Dynamic(actions));
        r.set("dialogue", dialogue);
        r.set("width", rt::Dynamic(width));
        r.set("count", rt::Dynamic(count));
        r.set("closeable", rt::Dynamic(closeable));
        choices.push_back(rt::Dynamic(choice));
        return rt::Dynamic(choice);
    }
    rt::Dynamic createXmlWindow(const rt::Dynamic&, const rt::Dynamic& ui,
                                const rt::Ref<quonda::eventscript::IXml>& xml, const rt::Dynamic& params, bool animate,
                                const rt::Ref<rt::StringMap>& v, const rt::Ref<script::Locals>&, bool modal) override {
        auto window = fakeWindow("window");
        rt::AnonObj& r = *window->record;
        r.set("ui", ui);
        r.set("xml", rt::Dynamic(xml));
        r.set("params", params);
        r.set("animate", rt::Dynamic(animate));
        r.set("modal", rt::Dynamic(modal));
        r.set("enterChild", v ? v->get(rt::String("enterChild")) : rt::Dynamic());
        windows.push_back(rt::Dynamic(window));
        return rt::Dynamic(window);
    }

    void traverse(rt::Tracer& t) override {
        for (auto* list : {&boxes, &choices, &windows})
            for (rt::Dynamic& d : *list) t(d);
        AdvEventHandler::traverse(t);
    }
    void clearReferences() override {
        boxes.clear();
        choices.clear();
        windows.clear();
        AdvEventHandler::clearReferences();
    }

    std::vector<rt::Dynamic> boxes;
    std::vector<rt::Dynamic> choices;
    std::vector<rt::Dynamic> windows;
};

// The application for the node tests: a local state the tests can replace.
class NodeApp : public TestApp {
public:
    using TestApp::TestApp;
    rt::Dynamic getLocalState() override { return localState; }
    // Forked and delayed chains run in the adventure handler too.
    rt::Ref<quonda::eventscript::EventHandler> createHandler(const rt::Dynamic& container, const rt::Dynamic& nodes,
                                                             const rt::Dynamic& thisValue,
                                                             const rt::Dynamic& onComplete,
                                                             const rt::Ref<rt::StringMap>& vars) override {
        return rt::make<quonda::adv::AdvEventHandler>(container, nodes, thisValue, onComplete, vars);
    }
    rt::Dynamic localState;
};

class AdvNodeTest : public AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        // The collector walks objects by their registered fields: the windows the nodes
        // make hold texts, observable values and controls, whose cycles it must see.
        quonda::common::registerClasses();
        quonda::common::mutable_::registerClasses();
        quonda::controls::registerClasses();
        quonda::text::registerClasses();
        quonda::lerp::keyframe::registerClasses();
        quonda::lerp::registerClasses();
        quonda::transition::registerClasses();
        rt::registerClass<FakeWindow>();
        nodeApp = rt::make<NodeApp>();
        app = nodeApp;
        // Every fresh variable map (also a forked chain's) has note(text).
        quonda::eventscript::EventHandler::additionalVars = rt::makeFunction(
            [this](rt::Args a) {
                auto* map = rt::argOr(a, 0).as<rt::StringMap>();
                if (map)
                    map->set("note", rt::makeFunction([this](rt::Args b) {
                                 log.push_back(rt::toText(rt::argOr(b, 0)).str());
                                 return rt::Dynamic();
                             }));
                return rt::Dynamic();
            },
            1);
        vars = quonda::eventscript::EventHandler::createVariables();
    }
    void TearDown() override {
        // What the windows on the stage region registered goes with them, as in WindowFixture.
        if (stage) {
            if (app && app->root) app->root->removeAll();
            stage = nullptr;
            quonda::controls::ControlsHandler::instance() = nullptr;
            quonda::ui::TouchAdapter::instance() = nullptr;
            quonda::ui::ClickableHandler::active() = rt::makeArray();
        }
        vars = nullptr;
        nodeApp = nullptr;
        quonda::data::ModHandler::windows = nullptr;
        quonda::data::ModHandler::data = nullptr;
        quonda::data::ModHandler::dataOrdered = nullptr;
        AdvFixture::TearDown();
    }
    // A handler over the children of the root element of the text, in the region given
    // (the recording screen when none is).
    rt::Ref<NodeHandler> handler(const std::string& text, rt::Dynamic region = rt::Dynamic()) {
        auto root = platform::Xml::parse(rt::String(text))->firstElement();
        auto view = rt::make<quonda::eventscript::XmlPath>(root, rt::String("data/events.xml"));
        if (region.isNull()) region = rt::Dynamic(app->screen);
        return rt::make<NodeHandler>(region, view->elements(), rt::Dynamic(), logger("done"), vars);
    }
    rt::Ref<NodeHandler> run(const std::string& text, const rt::Dynamic& region = rt::Dynamic()) {
        auto h = handler(text, region);
        h->start();
        return h;
    }
    // Registers a window layout under the id.
    static void addWindow(const std::string& id, const std::string& text) {
        if (!quonda::data::ModHandler::windows) quonda::data::ModHandler::windows = rt::make<rt::StringMap>();
        auto root = platform::Xml::parse(rt::String(text))->firstElement();
        quonda::data::ModHandler::windows->set(
            rt::String(id), rt::Dynamic(rt::make<quonda::eventscript::XmlPath>(root, rt::String("data/"))));
    }
    void frames(const char* type, int count) {
        for (int i = 0; i < count; ++i) dispatch(type, 1);
    }
    // Whole frames of a running game: "enterFrame", then "update".
    void playFrames(int count) {
        for (int i = 0; i < count; ++i) {
            dispatch("enterFrame", 1);
            dispatch("update", 1);
        }
    }
    // Runs a sprite's tweens by dt frames, as its frame events would on the stage.
    static void advance(quonda::lerp::LerpSpriteBase& sprite, double dt) {
        if (rt::Ref<quonda::lerp::LerpTracks> t = sprite.tracks)
            t->advanceFrame(rt::Dynamic(static_cast<rt::RefObj*>(&sprite)), dt);
        if (sprite.tracks && sprite.tracks->isEmpty()) sprite.tracks = nullptr;
    }
    static rt::Dynamic field(const rt::Dynamic& o, const char* name) {
        if (auto* w = o.as<FakeWindow>()) return w->field(name);
        if (auto* c = o.as<FakeChoice>()) return c->field(name);
        return rt::readMember(o, name, false);
    }

    // A region with controls whose windows go on the stage, where they hear the frames.
    rt::Dynamic onStage() {
        if (!stage) stage = rt::make<StageRegion>();
        return rt::Dynamic(stage);
    }

    rt::Ref<NodeApp> nodeApp;
    rt::Ref<rt::StringMap> vars;
    rt::Ref<StageRegion> stage;
};

}  // namespace advtest

inline void advtest::FakeWindow::reflect(rt::ClassBuilder<FakeWindow>& c) {
    c.name("test.FakeWindow").parent<quonda::ui::Window>().noCtor().field("params", &FakeWindow::params);
}
