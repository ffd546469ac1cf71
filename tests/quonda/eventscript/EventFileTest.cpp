/*
 * Loads event files by path and follows them to their completion function, including the ways
 * loading can fail. Elements whose name is in the action map go to the functions there, along with
 * the folder of the file they came from; the rest are run as ordinary nodes. Both sides write to
 * one log, so a test compares a single list that shows order, folder and the final message
 * together. The last tests enter below the file level, with elements or a view already in hand.
 */
#include "EventsFixture.h"
#include "quonda/eventscript/MapEventHandler.h"
#include "runtime/ScriptException.h"
#include "script/Cell.h"
#include "script/Names.h"

namespace eventstest {
namespace {

using quonda::eventscript::EventHandler;

class EventFileTest : public EventsFixture {
protected:
    // The map handles "item" and "set". Each call is logged before the id is looked at, so an
    // element that throws still appears in the log.
    void SetUp() override {
        EventsFixture::SetUp();
        actions = rt::make<rt::StringMap>();
        // The lambda copies the pointer to a string literal, which stays valid after the loop has
        // ended.
        for (const char* kind : {"item", "set"})
            actions->set(
                kind, rt::makeFunction([this, kind](rt::Args a) {
                    const rt::Dynamic id = a[0].as<platform::Xml>()->get("id");
                    log.push_back(std::string(kind) + " " + rt::toText(id).str() + "@" + rt::toText(a[1]).str());
                    if (id.isString() && id.stringView() == "fails") rt::throwError("broken item");
                    return rt::Dynamic();
                }));
        // The completion receives null after a clean load and an error text otherwise; the log
        // tells the two apart as "done: null" and "done: " with the message.
        func = rt::makeFunction([this](rt::Args a) {
            const rt::Dynamic& m = rt::argOr(a, 0);
            log.push_back("done: " + (m.isNull() ? std::string("null") : rt::toText(m).str()));
            return rt::Dynamic();
        });
    }
    // Expectations are read after pump returns, since the outcome of a load by path is only looked
    // at once waiting work has had its turn.
    void parse(const char* path) {
        EventHandler::parse(path, actions, func, vars);
        pump();
    }
    rt::Ref<rt::StringMap> actions;
    rt::Dynamic func;
};

TEST_F(EventFileTest, ElementsGoToTheActionMapOrRunAsNodesWithTheFilesFolder) {
    // The skipped item shows that "if" is tested before the action map is asked. The include is
    // found relative to data/ui/, and its inner item is logged in place, between its neighbours.
    files["data/ui/ui.xml"] =
        "<data><item id='a'/><set id='b' value='1'/><item if='false' id='skipped'/><unknown/>"
        "<include id='more.xml'/><script>log('script')</script></data>";
    files["data/ui/more.xml"] = "<more><item id='inner'/></more>";
    parse("data/ui/ui.xml");
    EXPECT_EQ(log, (Log{"item a@data/ui/", "set b@data/ui/", "item inner@data/ui/", "script", "done: null"}));
    EXPECT_FALSE(vars->exists("b"));  // the action map took "set" away from the runner
    EXPECT_TRUE(traces.empty());
}

TEST_F(EventFileTest, FoldersOfPathsWithAndWithoutASlash) {
    // Without a slash the folder is the empty string, not "./", so nothing follows the @ in the
    // log.
    files["top.xml"] = "<r><item id='x'/></r>";
    parse("top.xml");
    EXPECT_EQ(log, (Log{"item x@", "done: null"}));
    EXPECT_EQ(EventHandler::folderOf("data/ui/ui.xml").str(), "data/ui/");
}

// Each failure arrives as the message of the completion, which runs exactly once per file, so a
// caller waiting for the load goes on. A file holding only a comment has no root element, and that
// ends in an error as well.
TEST_F(EventFileTest, MissingAndMalformedFilesReachTheCompletion) {
    parse("data/none.xml");
    EXPECT_EQ(log, (Log{"done: File not found: data/none.xml"}));
    log.clear();
    files["data/bad.xml"] = "<r><item id='x'></r>";
    parse("data/bad.xml");
    // Must be an ASSERT, as the next line reads the first entry.
    ASSERT_EQ(log.size(), 1u);
    // Only the start is compared, which leaves the parser free in how it words the details.
    EXPECT_EQ(log[0].rfind("done: Xml parse error", 0), 0u) << log[0];
    log.clear();
    files["data/empty.xml"] = "<!-- nothing -->";
    parse("data/empty.xml");
    EXPECT_EQ(log, (Log{"done: Null Object Reference"}));
}

TEST_F(EventFileTest, AFailingElementIsReportedOnceAndTheRestStillLoads) {
    // Two elements fail with the same error, yet the completion gets the message once, with the
    // file's path in front. The item between them shows that a failure doesn't end the walk.
    files["data/items.xml"] = "<r><item id='fails'/><item id='after'/><item id='fails'/></r>";
    parse("data/items.xml");
    EXPECT_EQ(log, (Log{"item fails@data/", "item after@data/", "item fails@data/",
                        "done: File: data/items.xml\nError: broken item"}));
}

TEST_F(EventFileTest, TheCompletionRunsOnceAlsoWhenTheRunIsReentered) {
    // Scripts that resume their own run before they return: the loops below them run dry too.
    files["data/modal.xml"] =
        "<r><script modal='true'>r = onComplete; r()</script><script>r()</script>"
        "<item id='x'/></r>";
    parse("data/modal.xml");
    EXPECT_EQ(log, (Log{"item x@data/", "done: null"}));
}

TEST_F(EventFileTest, APausedRunCompletesAfterItResumes) {
    // The outer file has to wait for the included one: "b" comes before "last", and one completion
    // covers both files.
    files["data/a.xml"] = "<r><include id='b.xml'/><item id='last'/></r>";
    files["data/b.xml"] = "<r><item id='b'/></r>";
    EventHandler::parse("data/a.xml", actions, func, vars);
    pump();
    EXPECT_EQ(log, (Log{"item b@data/", "item last@data/", "done: null"}));
}

TEST_F(EventFileTest, HandleElementsSharesLocalsBothWays) {
    auto shared = rt::make<script::Locals>();
    const rt::Dynamic ownEval(rt::make<script::Cell>(rt::Dynamic("mine")));
    // Put in before the run, so that binding the handler's own functions finds the name already
    // taken and must leave this entry alone.
    shared->put(script::Names::intern("eval"), ownEval);
    shared->put(script::Names::intern("owner"), rt::Dynamic(rt::make<script::Cell>(rt::Dynamic("window"))));
    auto view =
        rt::make<quonda::eventscript::XmlPath>(root("<w><button/><script>log(owner)</script></w>"), rt::String("ui/"));
    // Returning false lets the run go on to the script after the button. That script reads "owner"
    // from the locals passed in, and the functions the run binds end up in the same object.
    EventHandler::handleElements(
        view->elements(), rt::makeFunction([this](rt::Args a) {
            log.push_back(rt::toText(a[0].as<platform::Xml>()->get_nodeName()).str() + "@" + rt::toText(a[1]).str());
            return rt::Dynamic(false);
        }),
        logger("complete"), vars, shared);
    EXPECT_EQ(log, (Log{"button@ui/", "window", "complete"}));
    EXPECT_EQ(shared->size(), 10u);  // its two names and the other eight bound functions
    EXPECT_EQ(shared->find(script::Names::intern("eval"))->value.asObject(), ownEval.asObject());
}

TEST_F(EventFileTest, AHandlerMadeOverAViewWaitsForStart) {
    auto view = rt::make<quonda::eventscript::XmlPath>(root("<r><item id='x'/></r>"), rt::String("f/"));
    // Building the handler must not run anything, so a caller can still set it up. The file's
    // single item and one completion come only with the calls below.
    rt::Ref<EventHandler> h = EventHandler::_parse(view, actions, func, vars);
    EXPECT_TRUE(log.empty());
    h->start();
    h->handleNext();
    EXPECT_EQ(log, (Log{"item x@f/", "done: null"}));
}

}  // namespace
}  // namespace eventstest
