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
#include "quonda/text/Register.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"
#include "script/Locals.h"

namespace advtest {

// A stand-in for the window classes: a record with the fields and operations the nodes
// reach by name. close() marks it closed and runs onClose; doClose() only marks it removed.
inline rt::Ref<rt::AnonObj> fakeWindow(const std::string& kind) {
    auto w = rt::make<rt::AnonObj>();
    w->set("kind", rt::Dynamic(rt::String(kind)));
    w->set("closed", rt::Dynamic(false));
    w->set("removed", rt::Dynamic(false));
    w->set("onClose", rt::Dynamic());
    w->set("functionMap", rt::Dynamic(rt::make<rt::StringMap>()));
    rt::AnonObj* self = w.get();
    w->set("close", rt::makeFunction(
                        [self](rt::Args) {
                            self->set("closed", rt::Dynamic(true));
                            const rt::Dynamic f = self->get("onClose");
                            if (!f.isNull()) rt::call(f, {});
                            return rt::Dynamic();
                        },
                        0));
    w->set("doClose", rt::makeFunction(
                          [self](rt::Args) {
                              self->set("removed", rt::Dynamic(true));
                              return rt::Dynamic();
                          },
                          0));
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
        box->set("ui", ui);
        box->set("xml", xml);
        box->set("text", text);
        box->set("speaker", speaker);
        box->set("onClose", onClose);
        box->set("animate", rt::Dynamic(animate));
        box->set("modal", rt::Dynamic(modal));
        box->set("params", params);
        // What the box's own scripts would see while it is built.
        box->set("seenSpeaker", v ? v->get(rt::String("speaker")) : rt::Dynamic());
        box->set("seenParams", eval(rt::String("params")));
        boxes.push_back(rt::Dynamic(box));
        return rt::Dynamic(box);
    }
    rt::Dynamic makeChoice(const rt::Dynamic&, const rt::Dynamic& dialogue, const rt::Ref<platform::Xml>&,
                           const rt::Ref<rt::ArrayObj>& labels, const rt::Ref<rt::ArrayObj>& tooltips,
                           const rt::Ref<rt::ArrayObj>& actions, int32_t width, int32_t count, bool closeable, double,
                           double, int32_t) override {
        auto choice = fakeWindow("choice");
        choice->set("labels", rt::Dynamic(labels));
        choice->set("tooltips", rt::Dynamic(tooltips));
        choice->set("actions", rt::Dynamic(actions));
        choice->set("dialogue", dialogue);
        choice->set("width", rt::Dynamic(width));
        choice->set("count", rt::Dynamic(count));
        choice->set("closeable", rt::Dynamic(closeable));
        choice->set("autoSelect", rt::Dynamic(true));
        choices.push_back(rt::Dynamic(choice));
        return rt::Dynamic(choice);
    }
    rt::Dynamic createXmlWindow(const rt::Dynamic&, const rt::Dynamic& ui, const rt::Ref<quonda::IXml>& xml,
                                const rt::Dynamic& params, bool animate, const rt::Ref<rt::StringMap>& v,
                                const rt::Ref<script::Locals>&, bool modal) override {
        auto window = fakeWindow("window");
        window->set("ui", ui);
        window->set("xml", rt::Dynamic(xml));
        window->set("params", params);
        window->set("animate", rt::Dynamic(animate));
        window->set("modal", rt::Dynamic(modal));
        window->set("enterChild", v ? v->get(rt::String("enterChild")) : rt::Dynamic());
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
    rt::Ref<quonda::EventHandler> createHandler(const rt::Dynamic& container, const rt::Dynamic& nodes,
                                                const rt::Dynamic& thisValue, const rt::Dynamic& onComplete,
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
        nodeApp = rt::make<NodeApp>();
        app = nodeApp;
        // Every fresh variable map (also a forked chain's) has note(text).
        quonda::EventHandler::additionalVars = rt::makeFunction(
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
        vars = quonda::EventHandler::createVariables();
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
        quonda::ModHandler::windows = nullptr;
        quonda::ModHandler::data = nullptr;
        quonda::ModHandler::dataOrdered = nullptr;
        AdvFixture::TearDown();
    }
    // A handler over the children of the root element of the text, in the region given
    // (the recording screen when none is).
    rt::Ref<NodeHandler> handler(const std::string& text, rt::Dynamic region = rt::Dynamic()) {
        auto root = platform::Xml::parse(rt::String(text))->firstElement();
        auto view = rt::make<quonda::XmlPath>(root, rt::String("data/events.xml"));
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
        if (!quonda::ModHandler::windows) quonda::ModHandler::windows = rt::make<rt::StringMap>();
        auto root = platform::Xml::parse(rt::String(text))->firstElement();
        quonda::ModHandler::windows->set(rt::String(id),
                                         rt::Dynamic(rt::make<quonda::XmlPath>(root, rt::String("data/"))));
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
    static rt::Dynamic field(const rt::Dynamic& o, const char* name) { return rt::readMember(o, name, false); }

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
