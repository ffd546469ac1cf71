// The element vocabulary of window layouts: display elements, their format attributes,
// texts, lists and rearranging.

#include "XmlWindowFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/ui/FakeList.h"
#include "quonda/ui/ListItemRenderer.h"
#include "runtime/ArrayObj.h"

namespace quonda::ui::test {
namespace {

// Builds single elements or whole windows from layout text. Scripts in the layouts share vars,
// through which the tests pass values in and read results back.
class XmlElementsTest : public XmlWindowFixture {
protected:
    // The display object of one element, as the window's factory builds it.
    rt::Ref<display::DisplayObject> element(const std::string& text) {
        return XMLWindow::getElement_(rt::Dynamic(layout(text)), vars, locals).asRef<display::DisplayObject>();
    }
    std::string shown(const std::string& text) {
        rt::Ref<display::DisplayObject> o = element(text);
        auto* d = dynamic_cast<text::MutableTextDisplayable*>(o->displayable.get());
        return d ? rt::toText(d->getText()->get()).str() : "<none>";
    }
    // One set of locals per test, shared by successive calls of element(), so a variable that an
    // element failed to restore would be seen by the next.
    rt::Ref<script::Locals> locals = rt::make<script::Locals>();
};

// A renderer of fixed-size rows that records where it is asked to put them.
class GridRenderer : public rt::RefObj, public ListItemRenderer {
public:
    double width = 100;
    std::vector<std::pair<double, double>> placed;
    // Notes the position before anything else, so a null item is recorded as well although it
    // yields no row.
    rt::Dynamic create(const rt::Dynamic& item, double x, double y) override {
        placed.emplace_back(x, y);
        auto o = rt::make<display::DisplayObject>();
        o->set_x(x);
        o->set_y(y);
        return item.isNull() ? rt::Dynamic() : rt::Dynamic(o);
    }
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return width; }
    // The item is its own height, which lets a case describe its rows as a plain list of numbers.
    double getHeight(const rt::Dynamic& item) override { return rt::toNumber(item); }
};

// Bare hex digits are read directly, so '12' is 0x12, or 18, and not twelve. Eight digits keep
// their leading alpha byte. Text that is not plain hex is evaluated: 0x10 + 1 is 17, or 0x11.
// Without a colour the rectangle is opaque white.
TEST_F(XmlElementsTest, RectanglesReadHexColoursWithoutScriptsAndAreNamed) {
    struct Case {
        const char* layout;
        uint32_t color;
    };
    const Case cases[] = {
        {"<rect/>", 0xFFFFFFFFu},      {"<rect color='ff0000'/>", 0xFF0000u}, {"<rect color='FFff0000'/>", 0xFFFF0000u},
        {"<rect color='12'/>", 0x12u}, {"<rect color='0x10 + 1'/>", 0x11u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        rt::Ref<display::DisplayObject> o = element(c.layout);
        auto* r = dynamic_cast<display::RectangleDisplayable*>(o->displayable.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(static_cast<uint32_t>(r->color), c.color);
    }
    rt::Ref<display::DisplayObject> named = element("<rect name='box' x='3' width='4'/>");
    EXPECT_EQ(vars->get(rt::String("box")).asObject(), named.get());
    EXPECT_EQ(named->get_x(), 0);  // the rectangle's x places the drawn area, not the object
}

// Red takes part in two steps: '800000' gives 128 / 255, and white='128' multiplies by 255 / 128,
// which brings it back to about 1. Green stays 0 whatever the factor. The hsv list has two
// entries, so brightness keeps its 0.
TEST_F(XmlElementsTest, FormatAttributesSetAlphaHsvAndColourMultipliers) {
    rt::Ref<display::DisplayObject> o =
        element("<container alpha='0.5' hsv='[10, 0.5]' color='800000' white='128' colorAdd='0000ff'/>");
    display::ColorTransform& c = *o->colorTransform;
    EXPECT_DOUBLE_EQ(o->get_alpha(), 0.5);
    EXPECT_DOUBLE_EQ(c.hue, 10);
    EXPECT_DOUBLE_EQ(c.saturation, 0.5);
    EXPECT_DOUBLE_EQ(c.brightness, 0);
    EXPECT_DOUBLE_EQ(c.red, 128 / 255.0 * (255 / 128.0));
    EXPECT_DOUBLE_EQ(c.green, 0);
    EXPECT_DOUBLE_EQ(c.blueAdd, 1);
    // A text reads its own colour: the colour transform stays untouched.
    rt::Ref<display::DisplayObject> t = element("<text text='a' color='ff0000' alpha='0.25'/>");
    EXPECT_DOUBLE_EQ(t->colorTransform->red, 1);
    EXPECT_DOUBLE_EQ(t->get_alpha(), 0.25);
}

// Of the four children two become objects: the script just runs, and the rect with a false
// condition is left out. While they are built, container names the enclosing object; a copy made
// by the script remains, but the name itself is empty again afterwards.
TEST_F(XmlElementsTest, ContainersBuildTheirChildrenWithTheContainerVariableScoped) {
    rt::Ref<display::DisplayObject> o = element(
        "<container x='5' scale='2'><rect/><script>inner = container</script><rect if='false'/><rect/></container>");
    auto* box = dynamic_cast<display::DisplayObjectContainer*>(o.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->numChildren(), 2);
    EXPECT_EQ(vars->get(rt::String("inner")).asObject(), o.get());
    EXPECT_TRUE(vars->get(rt::String("container")).isNull());
    EXPECT_EQ(o->get_x(), 5);
    EXPECT_EQ(o->get_scaleX(), 2);
}

TEST_F(XmlElementsTest, ContainersNestedPast64LevelsAreLeftEmptyWithOneWarning) {
    // 100 is moderately past the limit. 20000 is deep enough that building every level by
    // recursion would put the stack at risk, so the limit has to stop the descent itself and not
    // just drop the results.
    for (int levels : {100, 20000}) {
        traces.clear();
        std::string xml;
        for (int i = 0; i < levels; ++i) xml += "<container><rect/>";
        for (int i = 0; i < levels; ++i) xml += "</container>";
        rt::Ref<display::DisplayObject> o = element(xml);
        int filled = 0;
        // Each filled container holds a rect and then the next container, so following the last
        // child walks down the nesting. The 65th has no children and ends the walk, which leaves
        // 64 counted.
        for (auto* c = dynamic_cast<display::DisplayObjectContainer*>(o.get()); c && c->numChildren() > 0;
             c = dynamic_cast<display::DisplayObjectContainer*>(c->getChildAt(c->numChildren() - 1).get()))
            ++filled;
        EXPECT_EQ(filled, 64) << levels;
        // One warning for the whole layout, however many levels were cut off.
        ASSERT_EQ(traces.size(), 1u) << levels;
        EXPECT_EQ(traces[0].rfind("WARNING: ", 0), 0u) << traces[0];
        // The limit counts open fills only: the next layout builds as deep again.
        EXPECT_EQ(dynamic_cast<display::DisplayObjectContainer*>(element("<container><rect/></container>").get())
                      ->numChildren(),
                  1);
    }
}

// An unknown tag, a sprite whose value is a number and a tile without attributes all come back as
// null instead of throwing, so callers have to expect an empty result.
TEST_F(XmlElementsTest, UnknownElementsGiveNothing) {
    EXPECT_EQ(element("<nothingKnown/>"), nullptr);
    EXPECT_EQ(element("<sprite value='3'/>"), nullptr);
    EXPECT_EQ(element("<tile/>"), nullptr);
}

// A text is tried as a script, and the result counts when it is a string or a holder of one. '1+1'
// gives a number, so the literal stays; a sentence that is no script stays literal too, without a
// logged error. In 'a\\nb' the layout contains a backslash and an n, which become a line break.
TEST_F(XmlElementsTest, TextSourcesPreferSectionThenScriptStringsThenTheLiteral) {
    vars->set(rt::String("who"), rt::Dynamic("Ann"));
    EXPECT_EQ(shown("<text text='A plain sentence'/>"), "A plain sentence");
    EXPECT_EQ(shown("<text text=\"'Hi ' + who\"/>"), "Hi Ann");
    EXPECT_EQ(shown("<text text='who'/>"), "Ann");
    EXPECT_EQ(shown("<text text='1+1'/>"), "1+1");
    EXPECT_EQ(shown("<text text='a\\nb'/>"), "a\nb");
    EXPECT_EQ(shown("<text/>"), "");
    auto m = rt::make<common::mutable_::Mutable>();
    m->set(rt::Dynamic("live"));
    vars->set(rt::String("m"), rt::Dynamic(m));
    EXPECT_EQ(shown("<text text='m'/>"), "live");
    EXPECT_EQ(scriptErrors(), 0);
}

// Compares one line with two instead of naming a height, since the exact measure depends on the
// font.
TEST_F(XmlElementsTest, TextsPublishTheirMeasuresForLaterAttributes) {
    element("<text text='one'/>");
    const double first = var("lastTextHeight");
    element("<text text='one\\ntwo'/>");
    EXPECT_GT(var("lastTextHeight"), first);
    EXPECT_FALSE(vars->get(rt::String("lastTextBounds")).isNull());
}

// The column step is row width plus padX, 100 + 10 = 110, and after cols items the next row starts
// below the previous one: 20 + 5 = 25. In the last case the offset moves every x by 50, and the
// second row starts at 30, clear of the taller item and not just of the first one's 10.
TEST_F(XmlElementsTest, FakeListLaysRowsOutInColumns) {
    struct Case {
        int cols;
        double padX, padY, offsetX;
        std::vector<double> heights;
        std::vector<std::pair<double, double>> expected;
    };
    const Case cases[] = {
        {3, 10, 5, 0, {20, 20, 20, 20}, {{0, 0}, {110, 0}, {220, 0}, {0, 25}}},
        // No columns: every item starts a row, the first one too.
        {0, 10, 5, 0, {20, 20}, {{0, 5}, {0, 30}}},
        {2, 0, 0, 50, {10, 30, 5}, {{50, 0}, {150, 0}, {50, 30}}},
    };
    for (const Case& c : cases) {
        auto renderer = rt::make<GridRenderer>();
        auto children = rt::make<rt::ArrayObj>();
        auto list = rt::make<FakeList>(rt::Dynamic(renderer), 0, c.cols, children, c.padX, c.padY);
        list->set_x(c.offsetX);
        for (double h : c.heights) list->addItem(rt::Dynamic(h));
        EXPECT_EQ(renderer->placed, c.expected);
        EXPECT_EQ(children->length(), static_cast<int32_t>(c.heights.size()));
    }
    // A list may be built without a renderer; it is adding an item that raises the script error.
    auto bare = rt::make<FakeList>(rt::Dynamic(), 0, 1, rt::make<rt::ArrayObj>(), 0, 0);
    EXPECT_THROW(bare->addItem(rt::Dynamic(1)), rt::ScriptException);
}

TEST_F(XmlElementsTest, ListElementsRunInitScriptsWithTheirVariablesScoped) {
    // An outer variable of the same name as the one the list binds for its scripts. It must be
    // back after the window is built.
    vars->set(rt::String("list"), rt::Dynamic(1));
    rt::Ref<XMLWindow> w = window(
        "<w><list cols='2' paddingX='4' padding='8' x='10'>"
        "<renderer width='50' height='item' clickable='false'><rect width='5' height='5'/></renderer>"
        "<init>addItem(20); addItem(30)</init><init>list.x = 0; addItem(10); nope()</init></list></w>");
    ASSERT_EQ(w->numChildren(), 4);  // three rows and the details panel
    EXPECT_EQ(w->getChildAt(0)->get_x(), 10);
    // The second column starts at 10 + 50 + 4 = 64, with paddingX for the horizontal gap.
    EXPECT_EQ(w->getChildAt(1)->get_x(), 64);
    EXPECT_EQ(w->getChildAt(2)->get_x(), 0);
    // The third item opens the second row at 30 + 8 = 38: the height of the 30 row plus the
    // general padding, which paddingX replaces only horizontally. Its x is 0 because the second
    // script moved the list first.
    EXPECT_EQ(w->getChildAt(2)->get_y(), 38);
    EXPECT_TRUE(rt::dynamicEquals(vars->get(rt::String("list")), rt::Dynamic(1)));
    EXPECT_TRUE(vars->get(rt::String("addItem")).isNull());
    // The unknown nope() is the single error. It comes after addItem(10), so the row added before
    // it stays.
    EXPECT_EQ(scriptErrors(), 1);
}

TEST_F(XmlElementsTest, RearrangeMovesOneEntryCountingPositionsBeforeTheRemoval) {
    for (const char* name : {"a", "b", "c", "d", "e"})
        vars->set(rt::String(name), rt::Dynamic(rt::make<display::DisplayObject>()));
    const std::string five =
        "<sprite value='a'/><sprite value='b'/><sprite value='c'/><sprite value='d'/>"
        "<sprite value='e'/>";
    // Builds a window from the five sprites plus one rearrange and spells the result by matching
    // each child's identity to its variable. The last child is skipped, being the details panel
    // and not an entry.
    auto order = [&](const std::string& rearrange) {
        rt::Ref<XMLWindow> w = window("<w>" + five + rearrange + "</w>");
        std::string out;
        for (int32_t i = 0; i + 1 < w->numChildren(); ++i)
            for (const char* name : {"a", "b", "c", "d", "e"})
                if (vars->get(rt::String(name)).asObject() == w->getChildAt(i).get()) out += name;
        return out;
    };
    // The target is counted while the moved entry is still in the list: position 3 is d, so a
    // lands in front of d. Counting after the removal would put it in front of e, as "bcdae".
    EXPECT_EQ(order("<rearrange from='0' to='3'/>"), "bcade");
    EXPECT_EQ(order("<rearrange from='numChildren - 1' to='0'/>"), "eabcd");
    // An index past the end names no entry, so nothing moves.
    EXPECT_EQ(order("<rearrange from='9' to='0'/>"), "abcde");
    // Negative indexes: "from" removes nothing, "to" is the front.
    EXPECT_EQ(order("<rearrange from='4' to='-1'/>"), "eabcd");
    EXPECT_EQ(order("<rearrange from='4' to='-9'/>"), "eabcd");
    EXPECT_EQ(order("<rearrange from='-1' to='2'/>"), "abcde");
    EXPECT_EQ(order("<rearrange from='getChildIndex(c)' to='getChildIndex(a)'/>"), "cabde");
    // The two helper names end differently: numChildren is cleared after the attributes are read,
    // while getChildIndex stays set.
    EXPECT_TRUE(vars->get(rt::String("numChildren")).isNull());
    EXPECT_FALSE(vars->get(rt::String("getChildIndex")).isNull());
}

}  // namespace
}  // namespace quonda::ui::test
