/*
 * Parses short texts and reads the node tree back to check kinds, names, attributes, line numbers,
 * user data, errors and memory accounting. Failures arrive as script exceptions, which errorOf
 * turns into text that the tests compare. Nodes are reached through rt::Ref handles, often taken
 * from a temporary document, so a node's handle has to keep its tree usable. The last test lowers
 * the shared script memory limit and restores the default at its end.
 */
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/ArrayObj.h"
#include "runtime/ScriptException.h"
#include "runtime/ScriptMemory.h"
#include "runtime/Values.h"

namespace platform {
namespace {

// Returns the thrown script value as text, or "" if f throws nothing, so comparing with a message
// also fails when no error came. Other exception types pass through.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::ScriptException& e) {
        return rt::toText(e.value()).str();
    }
    return "";
}

TEST(XmlTest, ReadsElementsAttributesAndText) {
    rt::Ref<Xml> doc =
        Xml::parse("<?xml version=\"1.0\"?><!-- c --><root a=\"1\" e=\"\"><k name=\"x\">hi</k><o/><k/></root>");
    // parse() returns the document node; the root element is one step below it.
    EXPECT_EQ(doc->get_nodeType(), Xml::Document);
    rt::Ref<Xml> root = doc->firstElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->get_nodeName().view(), "root");
    EXPECT_EQ(root->get("a").stringView(), "1");
    // An empty attribute is "", a missing one null.
    EXPECT_TRUE(root->get("e").isString());
    EXPECT_EQ(root->get("e").stringView(), "");
    EXPECT_TRUE(root->get("zz").isNull());
    // The children are k, o and k: three elements, two of them named k.
    EXPECT_EQ(root->elements().as<rt::ArrayObj>()->items.size(), 3u);
    EXPECT_EQ(root->elementsNamed("k").as<rt::ArrayObj>()->items.size(), 2u);
    rt::Ref<Xml> k = root->firstElement();
    // An element's text is a child node of its own, not a value of the element.
    EXPECT_EQ(k->firstChild()->get_nodeType(), Xml::PCData);
    EXPECT_EQ(k->firstChild()->get_nodeValue().view(), "hi");
    root->set("a", "2");
    EXPECT_EQ(root->get("a").stringView(), "2");
}

TEST(XmlTest, UserDataBelongsToTheNodeNotTheWrapper) {
    rt::Ref<Xml> doc = Xml::parse("<r><c/></r>");
    doc->set_userData(rt::Dynamic("data/file.xml"));
    // Goes down to the child and back up, giving a handle obtained separately from doc; the data
    // set through doc must show here too.
    rt::Ref<Xml> again = doc->firstElement()->document();
    EXPECT_EQ(again->get_userData().stringView(), "data/file.xml");
    EXPECT_TRUE(doc->firstElement()->get_userData().isNull());
}

TEST(XmlTest, WrongNodeKindsAndBadTextAreScriptErrors) {
    rt::Ref<Xml> doc = Xml::parse("<r>text</r>");
    rt::Ref<Xml> text = doc->firstElement()->firstChild();
    // get() needs an element, while elements() also accepts a document, hence the two wordings.
    EXPECT_EQ(errorOf([&] { text->get("a"); }), "Bad node type, expected Element but found PCData");
    EXPECT_EQ(errorOf([&] { text->elements(); }), "Bad node type, expected Element or Document but found PCData");
    EXPECT_EQ(errorOf([&] { doc->get_nodeName(); }), "Bad node type, expected Element but found Document");
    // An unclosed element, a mismatched end tag and an unquoted attribute value.
    for (const char* bad : {"<a>", "<a></b>", "<a x=1/>"})
        EXPECT_NE(errorOf([&] { Xml::parse(bad); }).find("Xml parse error"), std::string::npos) << bad;
    // Empty text is no error: it gives a document without a root, so firstElement() is a null
    // reference.
    EXPECT_FALSE(Xml::parse("")->firstElement());
}

// A modder mends a broken file by its line: the error says where the reader stopped.
TEST(XmlTest, AParseErrorNamesItsLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;
    };
    for (const Case& c : {Case{"<a></b>", " at line 1, column "}, Case{"<a>\n  <b>\n</a>", " at line 3, column 3"},
                          Case{"<a>\n<b x=1/>", " at line 2, column "}}) {
        const std::string error = errorOf([&] { Xml::parse(c.text); });
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(error.rfind("Xml parse error: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << ": " << error;
    }
}

TEST(XmlTest, KeepsEveryNodeKindAndCountsLinesOfStartTags) {
    rt::Ref<Xml> doc = Xml::parse(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE r>\n<?pi data?>\n<r>\n  <a>  </a><b><!--c--></b>\n"
        "<c><![CDATA[x < y]]></c><d>&amp;lt;</d>\r\n<e\n/></r>");
    EXPECT_EQ(doc->firstChild()->get_nodeType(), Xml::ProcessingInstruction);  // the declaration
    rt::Ref<Xml> root = doc->firstElement();
    EXPECT_EQ(root->get_lineNumber(), 4);
    EXPECT_EQ(root->firstChild()->get_nodeType(), Xml::PCData);  // white space only
    EXPECT_EQ(root->firstChild()->get_nodeValue().view(), "\n  ");
    // Keeps the array alive, because items below is a reference into it.
    const rt::Dynamic children = root->elements();
    const auto& items = children.as<rt::ArrayObj>()->items;
    ASSERT_EQ(items.size(), 5u);
    struct Case {
        int32_t kind;
        const char* value;
        int32_t line;
    };
    // One row each for a, b, c and d, giving the kind and value of the element's only child and
    // the line of the element itself.
    const Case cases[] = {{Xml::PCData, "  ", 5},
                          {Xml::Comment, "c", 5},
                          {Xml::CData, "x < y", 6},
                          {Xml::PCData, "&lt;", 6}};  // entities are decoded once
    for (size_t i = 0; i < 4; ++i) {
        rt::Ref<Xml> e = items[i].asRef<Xml>();
        EXPECT_EQ(e->get_lineNumber(), cases[i].line) << i;
        EXPECT_EQ(e->firstChild()->get_nodeType(), cases[i].kind) << i;
        EXPECT_EQ(e->firstChild()->get_nodeValue().view(), cases[i].value) << i;
        EXPECT_EQ(e->parent()->get_nodeName().view(), "r");
    }
    EXPECT_EQ(items[4].asRef<Xml>()->get_lineNumber(), 7);
    EXPECT_FALSE(doc->parent());
    EXPECT_EQ(doc->get_lineNumber(), 0);
}

TEST(XmlTest, ElementsMadeInCodeAndAttributeNames) {
    rt::Ref<Xml> stop = Xml::createElement("stop");
    EXPECT_EQ(stop->get_nodeName().view(), "stop");
    EXPECT_EQ(stop->parent()->get_nodeType(), Xml::Document);
    EXPECT_EQ(stop->get_lineNumber(), 0);
    rt::Ref<Xml> e = Xml::parse("<e b=\"1\" a=\"\"/>")->firstElement();
    const rt::Dynamic list = e->attributeNames();
    const auto& names = list.as<rt::ArrayObj>()->items;
    ASSERT_EQ(names.size(), 2u);
    // Names come in the order written, not sorted, and an attribute with an empty value is listed
    // too.
    EXPECT_EQ(names[0].stringView(), "b");
    EXPECT_EQ(names[1].stringView(), "a");
}

// A document is held like a script's strings: what it keeps is charged while it lives,
// and parsing, copying or growing past a run's memory budget fails with its error, the
// document given back.
TEST(XmlTest, DocumentsAreChargedToTheScriptMemory) {
    // The text is 3 + 20000 * 10 + 4 = 200007 bytes long.
    std::string text = "<a>";
    for (int i = 0; i < 20000; ++i) text += "<b c='d'/>";
    text += "</a>";
    const rt::String big(text);
    // Taken after big is built, so the differences measured below do not include that string.
    const int64_t before = rt::ScriptMemory::held();
    {
        rt::Ref<Xml> doc = Xml::parse(big);
        // Its nodes, beside the copy of its text.
        EXPECT_GT(rt::ScriptMemory::held() - before, int64_t(2 * text.size()));
    }
    EXPECT_EQ(rt::ScriptMemory::held(), before);

    constexpr size_t kMB = rt::ScriptMemory::kMegabyte;
    rt::ScriptMemory::setLimit(4 * kMB);
    const auto raise = [](const std::string& m) { rt::throwError(m); };
    // Each far past 4 MB.
    const std::function<void()> growths[] = {
        [&] {
            // Holding every document makes the charges add up. Each one costs more than 400014
            // bytes, as checked above, so 16 need over 6.4 million, past the 4 MB limit.
            std::vector<rt::Ref<Xml>> kept;
            for (int i = 0; i < 16; ++i) kept.push_back(Xml::parse(big));
        },
        [&] {
            rt::Ref<Xml> root = Xml::parse(big)->firstElement(), copies = Xml::createElement("copies");
            // addChild copies the node it is given, so adding the same root again makes the tree
            // grow by a whole copy each time.
            for (int i = 0; i < 16; ++i) copies->addChild(root.get());
        },
        [&] {
            rt::Ref<Xml> e = Xml::createElement("e");
            // Each name is new, so each value is added rather than replacing the last: 32 * 200007
            // is again about 6.4 million bytes.
            for (int i = 0; i < 32; ++i) e->set(rt::String("a" + std::to_string(i)), big);
        },
    };
    for (const auto& grow : growths) {
        {
            // The plus sign turns the captureless lambda into a plain function pointer. It throws
            // a script exception, which errorOf can catch.
            const rt::ScriptMemory::Bound bound(+raise);
            EXPECT_EQ(errorOf(grow), "The script ran past its memory budget (4 MB)");
        }
        // By now the exception has unwound the growth function and destroyed its handles, so a
        // partly built document must have returned its charge as well.
        EXPECT_EQ(rt::ScriptMemory::held(), before);
    }
    // The limit is static state; left at 4 MB it would also bind the tests that run later.
    rt::ScriptMemory::setLimit(rt::ScriptMemory::kDefaultBytes);
}

}  // namespace
}  // namespace platform
