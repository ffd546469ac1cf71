// Row templates of layout lists: rows built per item with item bound, heights evaluated once
// per item, buttons that report to the item handler, and rebuilding a row.

#include "XmlWindowFixture.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/XmlButton.h"
#include "quonda/ui/XmlItemRenderer.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "script/Names.h"

namespace quonda::ui::test {
namespace {

// Records the handler calls with the item's text and treats the item "off" as disabled, so a test
// picks the state through the item alone.
class LogItems : public rt::RefObj, public ItemHandler {
public:
    std::vector<std::string> calls;
    void onSelect(const rt::Dynamic& item, const rt::Dynamic&) override {
        calls.push_back("select " + rt::toText(item).str());
    }
    void onHover(const rt::Dynamic& item, const rt::Dynamic&) override {
        calls.push_back("hover " + rt::toText(item).str());
    }
    bool isEnabled(const rt::Dynamic& item) override { return rt::toText(item).str() != "off"; }
};

class XmlItemRendererTest : public XmlWindowFixture {
protected:
    // Ties the renderer to two methods of an empty window, one that adds the elements of a row and
    // one that makes its button. The window's own layout plays no part; the text describes just
    // the row.
    rt::Ref<XmlItemRenderer> renderer(const std::string& text) {
        rt::Ref<XMLWindow> w = window("<w/>");
        return rt::make<XmlItemRenderer>(rt::bindMethod(w.get(), &XMLWindow::addBasicElement),
                                         rt::bindMethod(w.get(), &XMLWindow::createListButton), layout(text),
                                         rt::Dynamic(items), vars, locals);
    }
    rt::Ref<LogItems> items = rt::make<LogItems>();
    rt::Ref<script::Locals> locals = rt::make<script::Locals>();
};

// The height script also counts its own runs in n. It is needed for the row and asked for again by
// getHeight(), yet n stays at 1, so the second answer is the kept one.
TEST_F(XmlItemRendererTest, RowsAreButtonsWithTheTemplateBuiltForTheirItem) {
    vars->set(rt::String("n"), rt::Dynamic(0));
    rt::Ref<XmlItemRenderer> r =
        renderer("<renderer width='120' height='n = n + 1; 30'><script>seen = item</script><rect/><rect/></renderer>");
    EXPECT_EQ(r->getWidth(), 120);
    rt::Ref<XmlButton> b = r->create(rt::Dynamic("first"), 5, 7).asRef<XmlButton>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->get_x(), 5);
    EXPECT_EQ(b->get_y(), 7);
    EXPECT_EQ(rt::toText(vars->get(rt::String("seen"))).str(), "first");
    EXPECT_EQ(r->getHeight(rt::Dynamic("first")), 30);
    EXPECT_EQ(var("n"), 1);  // the height script runs once per item
    script::Locals::Entry* e = locals->find(script::Names::intern("item"));
    EXPECT_TRUE(e && e->value.isNull());  // bound for the build, then put back

    // The button draws its skin in the first layers, and the template's two rects come after them.
    // update() has to remove the old template content before building anew, or the count would
    // grow to skinLayers + 4; it also reuses the height, leaving n at 1.
    const int32_t skinLayers = b->startChildIdx;
    EXPECT_EQ(b->inner->numChildren(), skinLayers + 2);
    b->update();
    EXPECT_EQ(b->inner->numChildren(), skinLayers + 2);
    EXPECT_EQ(var("n"), 1);
}

// The script travels as a value: read from one renderer and written to another, it works there
// too, 4 * 2 = 8. A renderer without one reads as null and reports a height of 0.
TEST_F(XmlItemRendererTest, TheHeightScriptIsReadAndWrittenByName) {
    rt::Ref<XmlItemRenderer> r = renderer("<renderer width='10' height='item * 2'/>");
    const rt::Dynamic h = rt::readMember(rt::Dynamic(r), "height", true);
    EXPECT_FALSE(h.isNull());
    rt::Ref<XmlItemRenderer> other = renderer("<renderer width='10'/>");
    EXPECT_TRUE(rt::readMember(rt::Dynamic(other), "height", true).isNull());
    EXPECT_EQ(other->getHeight(rt::Dynamic(3)), 0);
    rt::writeMember(rt::Dynamic(other), "height", h, true);
    // Asks about 4 and not 3 again, so an earlier answer for 3 cannot stand in for the new script.
    EXPECT_EQ(other->getHeight(rt::Dynamic(4)), 8);
    EXPECT_EQ(r->getHeight(rt::Dynamic(5)), 10);
}

// A row's script that takes the renderer's layout away finishes the row from the layout it
// began with; the next row is refused with a script error.
TEST_F(XmlItemRendererTest, ARowWhoseScriptDropsTheLayoutIsBuiltFromTheOneItBeganWith) {
    rt::Ref<XmlItemRenderer> r =
        renderer("<renderer width='10' height='10' clickable='false'><script>r.xml = null</script><rect/></renderer>");
    // Gives the row's script a name for the renderer that is running it, so it can clear the
    // layout in the middle of the build.
    vars->set(rt::String("r"), rt::Dynamic(r));
    const rt::Dynamic row = r->create(rt::Dynamic(1), 0, 0);
    EXPECT_FALSE(row.as<XmlButton>());
    // The rect comes after the script in the template, so its presence shows that the build went
    // on past the loss of the layout.
    EXPECT_EQ(row.as<display::DisplayObjectContainer>()->numChildren(), 1);  // the rect
    EXPECT_FALSE(r->xml);
    EXPECT_THROW(r->create(rt::Dynamic(2), 0, 0), rt::ScriptException);
    // Ends the reference that the variables hold to a renderer which was itself given those
    // variables.
    vars->set(rt::String("r"), rt::Dynamic());
}

// A disabled item shows at half alpha, but its button still takes the click and passes it on, so
// the handler has to decide what a disabled selection means. Losing the hover is reported as a
// hover of null, not as a separate call.
TEST_F(XmlItemRendererTest, ButtonsReportToTheHandlerAndDisabledItemsAreFadedButStillReport) {
    rt::Ref<XmlItemRenderer> r = renderer("<renderer width='10' height='10'/>");
    rt::Ref<XmlButton> on = r->create(rt::Dynamic("on"), 0, 0).asRef<XmlButton>();
    rt::Ref<XmlButton> off = r->create(rt::Dynamic("off"), 0, 0).asRef<XmlButton>();
    EXPECT_EQ(on->get_alpha(), 1);
    EXPECT_EQ(off->get_alpha(), 0.5);
    on->onHover(true, false);
    on->onHover(false, false);
    EXPECT_TRUE(off->onClick());
    EXPECT_EQ(items->calls, (std::vector<std::string>{"hover on", "hover null", "select off"}));
}

// Only the exact lower-case "false" turns the button off; "False" still gives one, and
// clickOnSelect then reaches it. Either way the row stands at the requested x.
TEST_F(XmlItemRendererTest, RowsThatAreNotClickableArePlainContainers) {
    for (const char* flag : {"false", "False"}) {
        rt::Ref<XmlItemRenderer> r =
            renderer(std::string("<renderer width='10' height='4' clickOnSelect='true' clickable='") + flag +
                     "'><rect/></renderer>");
        const rt::Dynamic row = r->create(rt::Dynamic(1), 3, 4);
        // Both sides are true for "false" and both are false for "False", so one line covers the
        // two outcomes.
        EXPECT_EQ(row.as<XmlButton>() == nullptr, std::string(flag) == "false") << flag;
        if (auto* b = row.as<XmlButton>()) {
            EXPECT_TRUE(b->clickOnSelect);
        }
        EXPECT_EQ(row.as<display::DisplayObject>()->get_x(), 3);
    }
    rt::Ref<XmlItemRenderer> r = renderer("<renderer width='10' height='item'/>");
    EXPECT_EQ(r->getHeight(rt::Dynamic()), 0);  // no item: evaluated, never cached
}

}  // namespace
}  // namespace quonda::ui::test
