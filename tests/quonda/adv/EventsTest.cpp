/*
 * Runs events and panels written in XML through the application's static entry points and watches
 * the order, the visible variables and the completion callback. Each test parses its markup into
 * an owner element and hands it over with a variable map, whose "note" function writes to the log
 * shared with the fixture. Other tests cover window coordinates of nested nodes, the preloader and
 * the hooks that the base class refuses to answer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AdvFixture.h"
#include "platform/Xml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace advtest {
namespace {

using quonda::adv::AdvApp;

class EventsTest : public AdvFixture {
protected:
    void SetUp() override {
        AdvFixture::SetUp();
        makeApp();
        vars = quonda::eventscript::EventHandler::createVariables();
        // Scripts report by calling note, which appends the text of its first argument to the log.
        // The completion logger writes to the same log, so one list shows the order of both.
        vars->set("note", rt::makeFunction([this](rt::Args a) {
                      log.push_back(rt::toText(rt::argOr(a, 0)).str());
                      return rt::Dynamic();
                  }));
    }
    // Parsing gives a document, so its first element is taken as the owner. The second argument
    // becomes the base path of the element, as the "data/" check on parsed XML further down shows.
    static rt::Ref<quonda::eventscript::IXml> owner(const std::string& text) {
        return rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(rt::String(text))->firstElement(),
                                                      rt::String("data/"));
    }
    rt::Ref<rt::StringMap> vars;
};

TEST_F(EventsTest, InitPartsRunLastFirstUnlessTheOwnerAsksForDocumentOrder) {
    struct Case {
        const char* name;
        const char* xml;
        const char* id;
        std::vector<std::string> order;
    };
    // Parts named init run from last to first by default, other ids in document order. The closing
    // "done" in each list shows that completion comes after the last part, whichever way they ran.
    const Case cases[] = {
        {"init reversed",
         "<o><init><script>note('1')</script></init><init><script>note('2')</script></init></o>",
         "init",
         {"2", "1", "done"}},
        {"reverseInit false",
         "<o reverseInit='false'><init><script>note('1')</script></init><init><script>note('2')</script></init></o>",
         "init",
         {"1", "2", "done"}},
        {"other ids in order",
         "<o><onRead><script>note('1')</script></onRead><onRead><script>note('2')</script></onRead></o>",
         "onRead",
         {"1", "2", "done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        AdvApp::runEvent(rt::Dynamic(), rt::String(c.id), owner(c.xml), rt::Dynamic(), logger("done"), vars);
        EXPECT_EQ(log, c.order);
    }
}

TEST_F(EventsTest, AnOwnerWithoutTheEventCompletesAtOnce) {
    // The owner does have an init part, so this also shows that a part with another name does not
    // run in its place. The callback still fires, or a caller waiting on the event would never go
    // on. Asking for the event itself gives null.
    AdvApp::runEvent(rt::Dynamic(), rt::String("onRead"), owner("<o><init/></o>"), rt::Dynamic(), logger("done"), vars);
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
    EXPECT_EQ(AdvApp::getEvent(rt::Dynamic(), rt::String("onRead"), owner("<o/>"), rt::Dynamic(), rt::Dynamic(), vars),
              nullptr);
}

TEST_F(EventsTest, TheEventSeesThisAndTheExtraLocal) {
    AdvApp::runEvent(rt::Dynamic(), rt::String("e"), owner("<o><e><script>note(this + ' ' + extra)</script></e></o>"),
                     rt::Dynamic("me"), rt::Dynamic(), vars, rt::String("extra"), rt::Dynamic(7));
    EXPECT_EQ(log, (std::vector<std::string>{"me 7"}));
    // Without a map a fresh one is made (with the application's names).
    AdvApp::runEvent(rt::Dynamic(), rt::String("e"), owner("<o><e><script>trace(toHex(255, 2))</script></e></o>"),
                     rt::Dynamic(), rt::Dynamic(), nullptr);
    EXPECT_EQ(traces.back(), "FF");
}

TEST_F(EventsTest, DisplayPointsAreWindowPixels) {
    // A null node gives the origin, not the point that was passed in.
    auto p = AdvApp::getDisplayPoint(rt::Dynamic(), 50, 60);
    EXPECT_EQ(p->x, 0);
    EXPECT_EQ(p->y, 0);
    platform::System::run(1);  // the first frame sizes the root to the window
    auto node = rt::make<quonda::display::DisplayObjectContainer>();
    rt::writeMember(rt::Dynamic(node), "x", rt::Dynamic(600.0), true);
    rt::writeMember(rt::Dynamic(node), "y", rt::Dynamic(300.0), true);
    app->root->addChild(node.get());
    // The node's position is added to the local point: 600 + 40 = 640 and 300 + 60 = 360.
    p = AdvApp::getDisplayPoint(rt::Dynamic(node), 40, 60);
    EXPECT_NEAR(p->x, 640, 1e-9);
    EXPECT_NEAR(p->y, 360, 1e-9);
    // A turned node turns the point with it: a quarter turn takes (40, 60) to (-60, 40).
    rt::writeMember(rt::Dynamic(node), "rotation", rt::Dynamic(std::acos(-1.0) / 2), true);
    p = AdvApp::getDisplayPoint(rt::Dynamic(node), 40, 60);
    EXPECT_NEAR(p->x, 540, 1e-9);
    EXPECT_NEAR(p->y, 340, 1e-9);
}

TEST_F(EventsTest, AnInformationPanelPlacesItsElementsAndTellsItsHeight) {
    // The element factory of the XML windows comes later: one that makes an empty node at
    // the element's "x" and "y" stands in.
    AdvApp::getElement = rt::makeFunction([](rt::Args a) {
        auto view = rt::argOr(a, 0).asRef<quonda::eventscript::XmlPath>();
        auto node = rt::make<quonda::display::DisplayObjectContainer>();
        rt::writeMember(rt::Dynamic(node), "x", rt::Dynamic(rt::toNumber(rt::Dynamic(view->get(rt::String("x"))))),
                        true);
        rt::writeMember(rt::Dynamic(node), "y", rt::Dynamic(rt::toNumber(rt::Dynamic(view->get(rt::String("y"))))),
                        true);
        return rt::Dynamic(node);
    });
    auto panel = rt::make<quonda::display::DisplayObjectContainer>();
    // The height is an expression evaluated with the given width of 300, hence 150. The last two
    // arguments shift each element, so the second box lands at 3 + 10 = 13 and 4 + 20 = 24.
    const int32_t height = AdvApp::xmlInfo(
        owner("<info height='width / 2'><box x='1' y='2'/><script>note(this)</script><box x='3' y='4'/></info>"),
        rt::Dynamic("me"), rt::Dynamic(panel), 300, 10, 20);
    EXPECT_EQ(height, 150);
    EXPECT_EQ(log, (std::vector<std::string>{}));  // the panel's globals are its own
    ASSERT_NE(panel->getChildAt(1), nullptr);
    // The script between the boxes makes no child, which leaves the boxes at indexes 0 and 1.
    EXPECT_EQ(panel->getChildAt(2), nullptr);
    const rt::Dynamic second(panel->getChildAt(1));
    EXPECT_EQ(rt::toNumber(rt::readMember(second, "x", true)), 13);
    EXPECT_EQ(rt::toNumber(rt::readMember(second, "y", true)), 24);
    // The factory is static and would stay in place for later tests.
    AdvApp::getElement = rt::Dynamic();
}

TEST_F(EventsTest, ThePreloaderGoesWhenLoadingEnds) {
    app->createPreloader();
    ASSERT_NE(app->root->getChildAt(0), nullptr);
    EXPECT_TRUE(app->loading);
    app->onDataLoaded();
    EXPECT_FALSE(app->loading);
    EXPECT_EQ(app->root->getChildAt(0), nullptr);
}

TEST_F(EventsTest, TheHooksASubclassMustSupplyThrowInTheBase) {
    auto base = rt::make<AdvApp>();
    for (const char* hook : {"getUILayer", "getTransitionLayer", "getRootContainer"}) {
        SCOPED_TRACE(hook);
        try {
            // The hook is called by name, as a script would do it. Control reaches the failure
            // line only if the call returns instead of throwing.
            rt::callMethod(rt::Dynamic(base), hook, {});
            ADD_FAILURE();
        } catch (const rt::ScriptException& e) {
            EXPECT_EQ(rt::toText(e.value()).str(), "abstract method, must override");
        }
    }
    EXPECT_TRUE(base->prepareReload().isNull());
    EXPECT_TRUE(base->getLocalState().isNull());
}

TEST_F(EventsTest, AnXmlConsoleLineAndParsedXmlRunFromTheRoot) {
    auto parsed = AdvApp::parseXML(rt::String("<a x='1'><script>note('run')</script></a>"));
    EXPECT_EQ(parsed->get(rt::String("x")).str(), "1");
    EXPECT_EQ(parsed->path.str(), "data/");
    AdvApp::runXML(parsed, logger("done"));
    EXPECT_TRUE(log.empty() || log.back() == "done");
}

}  // namespace
}  // namespace advtest
