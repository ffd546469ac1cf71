/*
 * Checks the views that give XML nodes a folder and lay one element's attributes and children over
 * another's. XmlPath pairs a node with a folder, XmlDual and XmlDualReverse combine two views,
 * EmptyXml answers with nothing, and ENode turns an iterator of nodes into one of views. The tests
 * build small views from literal texts and compare names and folders, because the folder shows
 * which side an answer came from. Failures are checked as script errors with their exact text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Registered.h"
#include "platform/Xml.h"
#include "quonda/eventscript/ENode.h"
#include "quonda/eventscript/EmptyXml.h"
#include "quonda/eventscript/XmlDual.h"
#include "quonda/eventscript/XmlDualReverse.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"

namespace quonda {

using eventscript::EmptyXml;
using eventscript::ENode;
using eventscript::IXml;
using eventscript::XmlDual;
using eventscript::XmlDualReverse;
using eventscript::XmlPath;

namespace {

using platform::Xml;

// Parsing gives a document node, so the element the tests want is one level down.
rt::Ref<Xml> root(const char* text) {
    return Xml::parse(text)->firstElement();
}

rt::Ref<XmlPath> view(const char* text, const char* folder) {
    return rt::make<XmlPath>(root(text), rt::String(folder));
}

// Keeps a null string apart from an empty one, a difference several checks depend on.
std::string str(const rt::String& s) {
    return s.isNull() ? "(null)" : s.str();
}

// Drains an iterator of views as "name@folder", or of bare nodes and strings as their text.
std::vector<std::string> drain(const rt::Dynamic& it) {
    std::vector<std::string> out;
    // Draining uses the iterator up, so a test that needs the same children again has to ask the
    // view for a new one.
    rt::NativeIterator& walk = rt::NativeIterator::from(it);
    while (walk.hasNext()) {
        rt::Dynamic v = walk.nextValue();
        // The kind of item decides the form: "x@p/" shows that a view came back, a plain "x" that
        // it was a bare node.
        if (auto* p = v.as<XmlPath>())
            out.push_back(p->nodeName().str() + "@" + str(p->path));
        else if (auto* x = v.as<Xml>())
            out.push_back(x->get_nodeName().str());
        else
            out.push_back(rt::toText(v).str());
    }
    return out;
}

using Names = std::vector<std::string>;

class XmlViewTest : public ::testing::Test {
protected:
    // This suite does not derive from EventsFixture, so it has to register the classes itself.
    void SetUp() override { eventstest::registerAll(); }
};

TEST_F(XmlViewTest, DualAnswersFromTheEntryAndCountsAnEmptyValueAsRemoved) {
    // "blank" is empty on the entry and filled on the parent. The entry still decides it: get
    // gives null and exists gives false, yet the folder is "mod/", not "base/". A name found on
    // neither side is put down to the parent.
    rt::Ref<XmlPath> entry = view("<e blank='' own='1' both='e'/>", "mod/");
    rt::Ref<XmlPath> parent = view("<p blank='p' both='p' only='p'/>", "base/");
    auto dual = rt::make<XmlDual>(rt::Dynamic(entry), rt::Dynamic(parent));
    struct Case {
        const char* name;
        const char* get;
        bool exists;
        const char* folder;  // getPathForAttr; getXmlForAttr names the same side
    } cases[] = {
        {"blank", "(null)", false, "mod/"},    {"own", "1", true, "mod/"},
        {"both", "e", true, "mod/"},           {"only", "p", true, "base/"},
        {"neither", "(null)", false, "base/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(dual->get(c.name)), c.get) << c.name;
        EXPECT_EQ(dual->exists(c.name), c.exists) << c.name;
        EXPECT_EQ(str(dual->getPathForAttr(c.name)), c.folder) << c.name;
        // Compares nodes by identity: the source must be the entry's own element exactly when the
        // folder is "mod/".
        EXPECT_EQ(dual->getXmlForAttr(c.name).get() == entry->xml.get(), std::string(c.folder) == "mod/") << c.name;
    }
    Names names = drain(dual->attributes());
    // Sorting leaves the order of the names open; the check is that the union holds each name
    // once.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{"blank", "both", "only", "own"}));  // each once, blanked ones too
    EXPECT_EQ(str(dual->nodeName()), "e");

    // set writes to the entry, so the new value covers the parent's from then on.
    dual->set("only", "new");
    EXPECT_EQ(str(dual->get("only")), "new");
    EXPECT_EQ(str(parent->get("only")), "p");  // the fallback is never written
}

TEST_F(XmlViewTest, ChainsResolveLevelByLevel) {
    rt::Ref<XmlPath> top = view("<a v='top' w='top'/>", "a/");
    rt::Ref<XmlPath> middle = view("<b v='' />", "b/");
    rt::Ref<XmlPath> entry = view("<c/>", "c/");
    // The second side is itself a dual. The entry lacks v, the inner dual finds it empty on middle
    // and answers null, and the search ends before top. Nothing on the way holds w, so that one
    // reaches top and its folder "a/".
    auto chain =
        rt::make<XmlDual>(rt::Dynamic(entry), rt::Dynamic(rt::make<XmlDual>(rt::Dynamic(middle), rt::Dynamic(top))));
    EXPECT_EQ(str(chain->get("v")), "(null)");
    EXPECT_FALSE(chain->exists("v"));
    EXPECT_EQ(str(chain->get("w")), "top");
    EXPECT_EQ(str(chain->getPathForAttr("w")), "a/");
}

TEST_F(XmlViewTest, ChildrenComeFromBothSidesInTheOrderOfTheKind) {
    // The text, comment and CDATA nodes are there to be skipped. The x on both sides, twice in the
    // parent, shows that equal names are neither merged nor overridden, unlike attributes.
    const char* entryText = "<e>text<x/><!--c--><y/></e>";
    const char* parentText = "<p><![CDATA[d]]><x/><z/><x/></p>";
    // Both kinds come back as XmlDual, so the calls below also show that the reversed order holds
    // through the base type.
    auto make = [&](bool reverse) -> rt::Ref<XmlDual> {
        rt::Dynamic a(view(entryText, "e/")), b(view(parentText, "p/"));
        if (reverse) return rt::make<XmlDualReverse>(a, b);
        return rt::make<XmlDual>(a, b);
    };
    rt::Ref<XmlDual> dual = make(false), reverse = make(true);
    EXPECT_EQ(drain(dual->elements()), (Names{"x@e/", "y@e/", "x@p/", "z@p/", "x@p/"}));
    EXPECT_EQ(drain(reverse->elements()), (Names{"x@p/", "z@p/", "x@p/", "x@e/", "y@e/"}));
    // elementPathsNamed gives views that carry their folder, elementsNamed only the bare nodes.
    EXPECT_EQ(drain(dual->elementPathsNamed("x")), (Names{"x@e/", "x@p/", "x@p/"}));
    EXPECT_EQ(drain(reverse->elementsNamed("x")), (Names{"x", "x", "x"}));
    EXPECT_EQ(str(dual->firstElement()->nodeName()), "x");
    // The result has to be cast back to XmlPath before its folder can be read; "p/" shows that the
    // reversed view looks at the parent first.
    EXPECT_EQ(str(rt::refCast<XmlPath>(reverse->firstElement())->path), "p/");

    // The entry without element children falls back; neither side with any gives null.
    auto bare = rt::make<XmlDual>(rt::Dynamic(view("<e>t</e>", "e/")), rt::Dynamic(view("<p><q/></p>", "p/")));
    EXPECT_EQ(str(bare->firstElement()->nodeName()), "q");
    auto none = rt::make<XmlDual>(rt::Dynamic(view("<e>t</e>", "e/")), rt::Dynamic(view("<p/>", "p/")));
    EXPECT_FALSE(none->firstElement());
    // An XmlDualReverse passes the test for XmlDual; both are views.
    EXPECT_TRUE(rt::Dynamic(reverse).as<XmlDual>());
    EXPECT_TRUE(rt::Dynamic(reverse).as<IXml>());
    // The bare node inside a view is not a view itself, so it fails the IXml test.
    EXPECT_FALSE(rt::Dynamic(reverse->first.as<XmlPath>()->xml).as<IXml>());
}

TEST_F(XmlViewTest, PathViewsAnswerTheirOwnFolderAndNodeAndSnapshotTheChildren) {
    rt::Ref<XmlPath> v = view("<r a='1'><k/></r>", "data/");
    EXPECT_EQ(str(v->getPathForAttr("missing")), "data/");
    EXPECT_EQ(v->getXmlForAttr("missing").get(), v->xml.get());
    const rt::Dynamic it = v->elements();
    // The attribute is added after the element iterator was made and before it is drained. That
    // iterator still gives just k, while attributes(), asked afterwards, lists the new name.
    v->xml->set("late", "1");
    EXPECT_EQ(drain(it), (Names{"k@data/"}));
    EXPECT_EQ(drain(v->attributes()), (Names{"a", "late"}));

    // A document node: its root element is its child, but it has no name.
    auto docView = rt::make<XmlPath>(v->xml->document(), rt::String("d/"));
    EXPECT_EQ(drain(docView->elements()), (Names{"r@d/"}));
    testsupport::expectScriptError([&] { docView->nodeName(); }, "Bad node type, expected Element but found Document");
    // The first child of r is a text node, which is neither, so both calls below fail, each naming
    // the kinds it would have accepted.
    auto textView = rt::make<XmlPath>(Xml::parse("<r>t</r>")->firstElement()->firstChild(), rt::String());
    testsupport::expectScriptError([&] { textView->get("a"); }, "Bad node type, expected Element but found PCData");
    testsupport::expectScriptError([&] { textView->elements(); },
                                   "Bad node type, expected Element or Document but found PCData");

    // A view without a node fails everything but the two attribute-source questions.
    auto empty = rt::make<XmlPath>(nullptr, rt::String("f/"));
    EXPECT_EQ(str(empty->getPathForAttr("a")), "f/");
    EXPECT_FALSE(empty->getXmlForAttr("a"));
    // Here the missing node itself is the error, so the message differs from the one for a node of
    // the wrong kind.
    testsupport::expectScriptError([&] { empty->get("a"); }, "Null Object Reference");
    testsupport::expectScriptError([&] { empty->elements(); }, "Null Object Reference");
}

TEST_F(XmlViewTest, EmptyViewHasNothing) {
    auto e = rt::make<EmptyXml>();
    // The write is dropped without an error, and the reads that follow find nothing.
    e->set("a", "1");
    EXPECT_TRUE(e->get("a").isNull());
    EXPECT_FALSE(e->exists("a"));
    // The name is empty text and not null, which str would show as "(null)".
    EXPECT_EQ(str(e->nodeName()), "");
    EXPECT_FALSE(e->firstElement());
    // Each call must return a working iterator with no items; a null would not do, since drain
    // walks whatever it is given.
    for (const rt::Dynamic& it : {e->elements(), e->elementsNamed("a"), e->elementPathsNamed("a"), e->attributes()})
        EXPECT_TRUE(drain(it).empty());
}

TEST_F(XmlViewTest, ENodeRunsOnStartOnceAtTheFirstNext) {
    int started = 0;
    std::vector<std::string> order;
    // The same callback goes to two nodes below, so `started` counts across both of them.
    rt::Dynamic onStart = rt::makeFunction([&](rt::Args) {
        ++started;
        order.push_back("start");
        return rt::Dynamic();
    });
    rt::Ref<Xml> r = root("<r><a/>x<b/></r>");
    auto node = rt::make<ENode>(
        rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(r->elements().as<rt::ArrayBase>()), false)),
        rt::String("p/"), onStart);
    // Asking hasNext, even twice, must not run the callback; the first next does that.
    EXPECT_TRUE(node->hasNext());
    EXPECT_TRUE(node->hasNext());
    EXPECT_EQ(started, 0);
    EXPECT_EQ(str(node->next()->nodeName()), "a");
    EXPECT_EQ(str(node->next()->path), "p/");
    EXPECT_FALSE(node->hasNext());
    // Two items were taken, but the callback ran only for the first.
    EXPECT_EQ(started, 1);

    auto never =
        rt::make<ENode>(rt::Dynamic(rt::make<rt::ArrayIterator>(rt::makeArray(), false)), rt::String(), onStart);
    // With no items next is not called, so the callback does not run and the count stays at 1 from
    // the node above.
    EXPECT_FALSE(never->hasNext());
    EXPECT_EQ(started, 1);

    // Items that are no nodes give views without a node, still with the folder.
    auto odd = rt::make<ENode>(rt::Dynamic(rt::make<rt::ArrayIterator>(rt::makeArray({rt::Dynamic(3)}), false)),
                               rt::String("f/"), rt::Dynamic());
    rt::Ref<XmlPath> v = odd->next();
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->xml);
    EXPECT_EQ(str(v->getPathForAttr("a")), "f/");
    // A null iterator is accepted by the constructor and fails only at the first use.
    auto broken = rt::make<ENode>(rt::Dynamic(), rt::String(), rt::Dynamic());
    testsupport::expectScriptError([&] { broken->hasNext(); }, "Null Object Reference");

    // A script's own iterator of nodes serves as well.
    auto left = std::make_shared<int>(2);
    auto own = rt::make<rt::AnonObj>();
    own->set("hasNext", rt::makeFunction([left](rt::Args) { return rt::Dynamic(*left > 0); }));
    own->set("next", rt::makeFunction([left, r](rt::Args) {
                 --*left;
                 return rt::Dynamic(r->firstElement());
             }));
    EXPECT_EQ(drain(rt::Dynamic(rt::make<ENode>(rt::Dynamic(own), rt::String("s/"), rt::Dynamic()))),
              (Names{"a@s/", "a@s/"}));
}

TEST_F(XmlViewTest, ScriptsReachTheViewsByName) {
    const rt::ClassInfo* pathClass = rt::ClassRegistry::find("com.brellwick.quonda.XmlPath");
    ASSERT_TRUE(pathClass);
    rt::Ref<Xml> e = root("<e a='1'/>");
    // The constructor keeps only a node and turns the folder into text.
    std::vector<rt::Dynamic> args{rt::Dynamic("not a node"), rt::Dynamic(5)};
    rt::Dynamic built = rt::createInstance(pathClass, rt::Args(args));
    EXPECT_TRUE(rt::readMember(built, "xml", false).isNull());
    EXPECT_EQ(rt::toText(rt::readMember(built, "path", false)).str(), "5");
    // Writing the node by name makes the view usable, and the get called by name then reads the
    // attribute from it.
    rt::writeMember(built, "xml", rt::Dynamic(e), false);
    EXPECT_EQ(rt::toText(rt::callMethod(built, "get", std::vector<rt::Dynamic>{rt::Dynamic("a")})).str(), "1");
    rt::Ref<rt::ArrayObj> fields = rt::fieldNames(built);
    ASSERT_EQ(fields->items.size(), 2u);

    rt::Dynamic node(rt::make<ENode>(rt::Dynamic(), rt::String(), rt::Dynamic()));
    rt::Ref<rt::ArrayObj> nodeFields = rt::fieldNames(node);
    ASSERT_EQ(nodeFields->items.size(), 2u);  // onStart is not listed
    EXPECT_EQ(nodeFields->items[1].stringView(), "path");

    // A side that is no view fails when used.
    auto dual = rt::make<XmlDual>(rt::Dynamic(3), rt::Dynamic());
    testsupport::expectScriptError([&] { dual->get("a"); }, "Invalid Cast");
    dual->first = rt::Dynamic(rt::make<XmlPath>(e, rt::String()));
    // The name b matters: the new first side holds a and would answer for it. It lacks b, so the
    // search moves on to the second side, which is null.
    testsupport::expectScriptError([&] { dual->get("b"); }, "Null Object Reference");
}

}  // namespace
}  // namespace quonda
