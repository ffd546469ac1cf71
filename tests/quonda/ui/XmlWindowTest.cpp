// The XML window: its attributes, the order it builds in, the variables its scripts see,
// rebuilding and selection.

#include "OptionFixture.h"
#include "XmlWindowFixture.h"
#include "quonda/ui/ArrayOptionValue.h"
#include "quonda/ui/MutableBoolValue.h"
#include "quonda/ui/MutableFloatValue.h"
#include "quonda/ui/MutableIntValue.h"
#include "quonda/ui/MutableStringValue.h"
#include "quonda/display/TransformedDisplayable.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/text/RevealText.h"
#include "quonda/transition/Register.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/OptionRenderer.h"
#include "quonda/ui/StringRenderer.h"
#include "runtime/ArrayObj.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "script/Cell.h"
#include "script/Names.h"

namespace quonda::ui::test {

using data::ModHandler;
using eventscript::EventHandler;
using eventscript::IXml;

namespace {

class XmlWindowTest : public XmlWindowFixture {
protected:
    // A probe element for sprite elements to place, as the variable of that name.
    rt::Ref<Probe> probe(const char* name) {
        // Sprite elements look the probe up by evaluating their value attribute, so it has to be
        // made before the window that places it.
        auto p = rt::make<Probe>(&calls, name, 10, 10);
        vars->set(rt::String(name), rt::Dynamic(p));
        return p;
    }
};

// The option and string renderers of a list are this room's own; the key-binding one comes
// from the maker the transition room sets at its registration, and without it such a list
// has no renderer (nothing fails).
TEST_F(XmlWindowTest, RendererTypesMakeTheirRenderersAndControlsAsksItsMaker) {
    auto w = window("<window/>");
    // Every renderer below is made for the region as its target, which is why the option
    // renderer's container is compared with it.
    const rt::Dynamic target{rt::Ref<Container>(region)};
    auto make = [&](const std::string& text) {
        return w->createRendererType(target, rt::Dynamic(layout(text)), vars, nullptr);
    };

    const rt::Dynamic madeOption = make("<renderer type=\"option\" section=\"s\" width=\"200\" split=\"0.25\"/>");
    auto* option = madeOption.as<OptionRenderer>();
    ASSERT_TRUE(option);
    EXPECT_EQ(option->section, rt::String("s"));
    // The split attribute is a fraction of the width: 0.25 of 200 gives 50.
    EXPECT_EQ(option->split, 50);
    EXPECT_EQ(option->container.get(), static_cast<Container*>(region.get()));
    const rt::Dynamic madeText = make("<renderer type=\"string\" section=\"t\" width=\"120\" padding=\"3\"/>");
    auto* text = madeText.as<StringRenderer>();
    ASSERT_TRUE(text);
    EXPECT_EQ(std::vector<double>({text->width, text->padding}), (std::vector<double>{120, 3}));

    transition::registerClasses();
    // The maker is a static member shared with every other window, so it is kept here and put back
    // at the end of the test.
    const XMLWindow::ControlsRendererMaker saved = XMLWindow::makeControlsRenderer;
    EXPECT_TRUE(saved);
    XMLWindow::makeControlsRenderer = nullptr;
    EXPECT_TRUE(make("<renderer type=\"controls\" width=\"300\"/>").isNull());
    // Static so that the maker below can fill it without capturing anything. It outlives the test,
    // hence the clear before use.
    static std::vector<double> seen;
    seen.clear();
    XMLWindow::makeControlsRenderer = [](const rt::Ref<Container>& c, double width, const rt::Dynamic&, double padX,
                                         double padY) {
        // The 1 in the expected list stands for a container having arrived; the rest shows that
        // width and both paddings are passed on in order. The returned 7 is no renderer, which
        // proves that the maker's result comes back unchanged.
        seen = {c ? 1.0 : 0.0, width, padX, padY};
        return rt::Dynamic(7);
    };
    EXPECT_EQ(rt::toInt(make("<renderer type=\"controls\" width=\"300\" paddingX=\"2\" paddingY=\"4\"/>")), 7);
    EXPECT_EQ(seen, (std::vector<double>{1, 300, 2, 4}));
    XMLWindow::makeControlsRenderer = saved;
}

TEST_F(XmlWindowTest, AttributesReadAfterTheContentDecideSizeButtonsAndPlacement) {
    struct Case {
        const char* layout;
        // The expected x follows 640 - width / 2 for the centred cases: width 0 gives 640, width
        // 100 gives 590 and width 80 gives 600.
        double width, height, x;
        bool button, closeable, oneColumn;
    };
    // The attributes are scripts, and the flags need a real true: '1' leaves closeable and
    // oneColumn false. In the xOffset case the width loses 0.5 x 40 and becomes 80, which moves x
    // from 590 to 600. In the last case the content sets w to 99 before the width is worked out,
    // giving 100.
    const Case cases[] = {
        {"<w/>", 0, 0, 640, false, false, false},
        // The close button wins over closeable, which is then not read.
        {"<w width='100' height='50' closeButton='true' closeable='log(1)'/>", 100, 50, 590, true, true, false},
        {"<w closeable='true'/>", 0, 0, 640, false, true, false},
        {"<w closeable='1'/>", 0, 0, 640, false, false, false},
        {"<w oneColumn='1'/>", 0, 0, 640, false, false, false},
        {"<w oneColumn='true'/>", 0, 0, 640, false, false, true},
        // Alignment 0 leaves the offset without effect; at 0.5 an offset of 40 moves 10 pixels.
        {"<w width='100' halign='0' xOffset='40'/>", 100, 0, 0, false, false, false},
        {"<w width='100' xOffset='40'/>", 80, 0, 600, false, false, false},
        // Sizes see what the content set.
        {"<w width='w + 1'><script>w = 99</script></w>", 100, 0, 590, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        rt::Ref<XMLWindow> w = window(c.layout);
        EXPECT_EQ(w->size->x, c.width);
        EXPECT_EQ(w->size->y, c.height);
        EXPECT_DOUBLE_EQ(w->get_x(), c.x);
        EXPECT_EQ(static_cast<bool>(w->closeButton), c.button);
        EXPECT_EQ(w->closeable, c.closeable);
        EXPECT_EQ(w->clickables_->oneColumn, c.oneColumn);
        if (c.button) {
            EXPECT_EQ(w->closeButton->parent.get(), w.get());
            // The close button leads the list of clickables, although as a child it is joined
            // after the content.
            EXPECT_EQ(w->clickables_->list->get(0).asObject(), w->closeButton.get());
        }
        // The details panel is the last child, under the window.
        EXPECT_EQ(w->getChildAt(w->numChildren() - 1).get(), w->details.get());
        // The panel starts 10 pixels below the window's height, so a window of height 50 has it at
        // y = 60.
        EXPECT_EQ(w->details->get_y(), c.height + 10);
    }
    // The second case would log 1 if its closeable script ran, so an empty log proves that the
    // close button kept it from being read.
    EXPECT_TRUE(log.empty());
}

// Two broken scripts give two reports and do not stop the build. The width falls back to 0 and the
// close button to false; with no button made, closeable is read after all and becomes true.
TEST_F(XmlWindowTest, FailingAttributeScriptsAreReportedAndCountAsZeroOrFalse) {
    rt::Ref<XMLWindow> w = window("<w width='nope(' closeButton='nope(' closeable='true'/>");
    EXPECT_EQ(w->size->x, 0);
    EXPECT_FALSE(w->closeButton);
    EXPECT_TRUE(w->closeable);
    EXPECT_EQ(scriptErrors(), 2);
}

// Content or attribute scripts that take the layout from the window while it builds: the
// build goes on with the layout it began with.
TEST_F(XmlWindowTest, ScriptsMayDropTheLayoutWhileTheWindowBuilds) {
    // The first layout drops itself from within an attribute: the assignment gives null, the
    // comparison holds, and the width is 100. The second does it from the content, before any of
    // the size and flag attributes are read. In both, the attributes still to come must be found.
    const char* layouts[] = {
        "<w width='(window.xml = null) == null ? 100 : 0' height='50' closeable='true' oneColumn='true'/>",
        "<w width='100' height='50' closeable='true' oneColumn='true'><script>window.xml = null</script></w>",
    };
    for (const char* text : layouts) {
        SCOPED_TRACE(text);
        rt::Ref<XMLWindow> w = window(text);
        // The build must not put the layout back either: the script's null stays in the member
        // once the window is finished.
        EXPECT_FALSE(w->xml);
        EXPECT_EQ(w->size->x, 100);
        EXPECT_EQ(w->size->y, 50);
        EXPECT_TRUE(w->closeable);
        EXPECT_TRUE(w->clickables_->oneColumn);
    }
    EXPECT_EQ(scriptErrors(), 0);
}

// The name is bound for the length of the build and then set back to what it was. The script
// copies it into seen, which holds the window, while window itself is 7 again.
TEST_F(XmlWindowTest, WindowVariableNamesTheWindowOnlyWhileItBuilds) {
    vars->set(rt::String("window"), rt::Dynamic(7));
    rt::Ref<XMLWindow> w = window("<w><script>seen = window</script></w>");
    EXPECT_TRUE(rt::dynamicEquals(vars->get(rt::String("seen")), rt::Dynamic(w)));
    EXPECT_TRUE(rt::dynamicEquals(vars->get(rt::String("window")), rt::Dynamic(7)));
}

// The four children are a, b, c and the details panel. The append block stands first in the
// layout, yet its c comes after the others. The b with if='false' is skipped, so b is placed once
// by the later element, and an unknown element is passed over without a trace line.
TEST_F(XmlWindowTest, ElementsJoinInDocumentOrderWithAppendsLastAndClickablesFocusable) {
    rt::Ref<Probe> a = probe("a"), b = probe("b"), c = probe("c");
    rt::Ref<XMLWindow> w = window(
        "<w><append><sprite value='c'/></append><sprite value='a'/><script>log('s')</script>"
        "<sprite value='b' if='false'/><sprite value='b'/><unknownThing/></w>");
    ASSERT_EQ(w->numChildren(), 4);
    EXPECT_EQ(w->getChildAt(0).get(), a.get());
    EXPECT_EQ(w->getChildAt(1).get(), b.get());
    EXPECT_EQ(w->getChildAt(2).get(), c.get());
    EXPECT_EQ(w->clickables_->list->length(), 3);
    EXPECT_EQ(log, std::vector<std::string>{"s"});
    EXPECT_TRUE(traces.empty());
}

// The children script works on the list of elements itself, so reversing it in place turns a, b
// into b, a. The second script does not parse: it is reported once and the order stays. The outer
// value 5 must return to the variable after both the working and the failing script.
TEST_F(XmlWindowTest, ChildrenScriptsReorderTheElementListAndFailuresLeaveItAlone) {
    rt::Ref<Probe> a = probe("a"), b = probe("b");
    vars->set(rt::String("children"), rt::Dynamic(5));
    rt::Ref<XMLWindow> w = window(
        "<w><sprite value='a'/><sprite value='b'/><children>children.reverse()</children>"
        "<children>nope(</children></w>");
    EXPECT_EQ(w->getChildAt(0).get(), b.get());
    EXPECT_EQ(w->getChildAt(1).get(), a.get());
    EXPECT_TRUE(rt::dynamicEquals(vars->get(rt::String("children")), rt::Dynamic(5)));
    EXPECT_EQ(scriptErrors(), 1);
}

// The same cancel call is made on both windows; only the one that is closeable may reach onClose,
// and exactly once.
TEST_F(XmlWindowTest, CancelClosesOnlyACloseableWindow) {
    for (const char* text : {"<w/>", "<w closeable='true'/>"}) {
        rt::Ref<XMLWindow> w = window(text, false);
        // Counted anew for each window, because the function refers to this local.
        int closed = 0;
        w->onClose = rt::makeFunction([&closed](rt::Args) {
            ++closed;
            return rt::Dynamic();
        });
        app->root->addChild(w.get());
        w->onCancel();
        EXPECT_EQ(closed, w->closeable ? 1 : 0) << text;
        w->remove();
    }
}

// Without a stage the choice is only remembered in selected_. Adding the window hands it to the
// clickable handler and clears the memory, so a later arrival would not select it again. The 3
// must neither replace nor clear the b chosen before it.
TEST_F(XmlWindowTest, SelectionAskedBeforeTheStageIsMadeWhenTheWindowArrives) {
    rt::Ref<Probe> a = probe("a"), b = probe("b");
    rt::Ref<XMLWindow> w = window("<w><sprite value='a'/><sprite value='b'/></w>");
    w->setSelected(rt::Dynamic(b));
    w->setSelected(rt::Dynamic(3));  // not a clickable: ignored
    EXPECT_EQ(w->selected_.asObject(), b.get());
    app->root->addChild(w.get());
    EXPECT_TRUE(w->selected_.isNull());
    EXPECT_EQ(w->clickables->selected.get(), b.get());
    w->remove();
}

// The content script raises n once for each build, so n tells how many times the window was built:
// 1 after construction, 2 after the first update and 3 after the second.
TEST_F(XmlWindowTest, UpdateRebuildsTheContentAndKeepsTheHandlersPriority) {
    vars->set(rt::String("n"), rt::Dynamic(0));
    rt::Ref<Probe> a = probe("a");
    rt::Ref<XMLWindow> w = window("<w closeButton='true'><script>n = n + 1</script><sprite value='a'/></w>");
    // Never initialised: no priority to keep; the handler is still replaced.
    rt::Ref<ClickableHandler> before = w->clickables;
    w->update();
    EXPECT_NE(w->clickables.get(), before.get());
    // A negative priority marks a handler that has not been initialised, since the window is not
    // on the stage yet.
    EXPECT_LT(w->clickables->priority, 0);
    EXPECT_EQ(var("n"), 2);

    app->root->addChild(w.get());
    // On the stage the handler has a real priority. The rebuild replaces the handler, so the old
    // number must be carried over for the window to keep its place among the others.
    const int32_t priority = w->clickables->priority;
    ASSERT_GE(priority, 0);
    w->update();
    EXPECT_EQ(var("n"), 3);
    EXPECT_EQ(w->clickables->priority, priority);
    EXPECT_NE(w->clickables->selected.get(), nullptr);
    // Three children again, not five or six: the rebuild takes the earlier content, button and
    // details away before it adds the new ones. The two clickables are the button and the probe.
    ASSERT_EQ(w->numChildren(), 3);
    EXPECT_EQ(w->getChildAt(0).get(), a.get());
    EXPECT_EQ(w->getChildAt(1).get(), w->closeButton.get());
    EXPECT_EQ(w->getChildAt(2).get(), w->details.get());
    EXPECT_EQ(w->clickables_->list->length(), 2);
    w->remove();
}

// The target starts with a child of its own, and filling it must remove that one first: one child
// afterwards means that only the rectangle is left.
TEST_F(XmlWindowTest, SetContainerFillsATargetWithItemBoundAndRestored) {
    rt::Ref<XMLWindow> w = window("<w/>");
    auto target = rt::make<display::DisplayObjectContainer>();
    target->addChild(rt::make<display::DisplayObject>().get());
    const script::Name item = script::Names::intern("item");
    w->setContainer(rt::Dynamic(target), rt::Dynamic(layout("<f><rect name='r'/><script>got = item</script></f>")),
                    rt::Dynamic(42));
    EXPECT_EQ(target->numChildren(), 1);
    EXPECT_TRUE(rt::dynamicEquals(vars->get(rt::String("got")), rt::Dynamic(42)));
    // The item is bound in the window's locals, not in the variables, so that is where its end is
    // checked. Either a missing entry or an entry with null counts as restored. The script's got
    // went to the variables and therefore remains.
    script::Locals::Entry* e = w->locals->find(item);
    EXPECT_TRUE(!e || e->value.isNull());
    // A null layout adds nothing but still empties the target.
    w->setContainer(rt::Dynamic(target), rt::Dynamic(), rt::Dynamic());
    EXPECT_EQ(target->numChildren(), 0);
}

// A window whose own elements throw when they carry the attribute "boom".
class ThrowingWindow : public XMLWindow {
public:
    // Uses the deferred constructor and calls build itself. While a base constructor runs, virtual
    // calls do not reach the derived class, so a build started there would miss the
    // addBasicElement override below.
    ThrowingWindow(rt::Ref<Container> c, rt::Dynamic ui, rt::Ref<IXml> xml, rt::Ref<rt::StringMap> vars)
        : XMLWindow(Deferred{}, std::move(c), std::move(xml), std::move(vars), nullptr, true, false, false,
                    rt::Dynamic()) {
        build(ui);
    }
    rt::Dynamic addBasicElement(const rt::Dynamic& element, const rt::Ref<rt::StringMap>& v,
                                const rt::Ref<script::Locals>& l) override {
        // Elements without the attribute take the normal path, so a layout can place the failure
        // exactly where a test wants it.
        if (auto* x = element.as<IXml>(); x && x->exists(rt::String("boom"))) rt::throwError("boom");
        return XMLWindow::addBasicElement(element, v, l);
    }
};

// The error is raised inside a container within a container, so the container variable has been
// bound twice and window and item once more around it. Each binding has to be undone as the
// exception passes, in reverse, or the outer values checked below would be lost.
TEST_F(XmlWindowTest, AnElementThrowingThroughTheBuildSetsTheScopedVariablesBack) {
    auto w = rt::make<ThrowingWindow>(rt::Ref<Container>(region), rt::Dynamic(skin), layout("<w/>"), vars);
    // Set after construction, so that only the setContainer call below can change them.
    vars->set(rt::String("window"), rt::Dynamic("outer window"));
    vars->set(rt::String("container"), rt::Dynamic("outer container"));
    auto target = rt::make<display::DisplayObjectContainer>();
    EXPECT_THROW(w->setContainer(rt::Dynamic(target),
                                 rt::Dynamic(layout("<f><container><rect/><container><rect boom='1'/></container>"
                                                    "</container></f>")),
                                 rt::Dynamic(7)),
                 rt::ScriptException);
    EXPECT_EQ(rt::toText(vars->get(rt::String("window"))).str(), "outer window");
    EXPECT_EQ(rt::toText(vars->get(rt::String("container"))).str(), "outer container");
    script::Locals::Entry* e = w->locals->find(script::Names::intern("item"));
    EXPECT_TRUE(!e || e->value.isNull());
}

// Windows, script functions and variables may refer to each other in circles, which reference
// counts alone do not free. The test compares the number of live objects before and after a whole
// open and close, with a collection ahead of each count.
TEST_F(XmlWindowTest, AClosedWindowLeavesNothingAliveAfterACollection) {
    // The keys are those the rows ask for: 'row' is named by the ui attribute of the option
    // renderer, and the button skins are static, so the map is dropped again at the end.
    ModHandler::button_ui = rt::make<rt::StringMap>();
    ModHandler::button_ui->set(rt::String("row"), rt::Dynamic(rt::make<OptionSkin>()));
    ModHandler::button_ui->set(rt::String("dirbutton"), rt::Dynamic(rt::make<OptionSkin>(20, 20)));
    auto setting = rt::make<common::mutable_::Mutable>();
    setting->set(rt::Dynamic(1));
    auto choices = rt::makeArray({rt::Dynamic("x"), rt::Dynamic("y")});
    // These values live through the whole test and are put into each window's variables by name,
    // so the init scripts can write addItem(int). As they exist before both counts, they do not
    // disturb the comparison.
    const std::pair<const char*, rt::Dynamic> values[] = {
        {"int", rt::Dynamic(rt::make<MutableIntValue>(rt::String("int"), setting, 0, 3))},
        {"float", rt::Dynamic(rt::make<MutableFloatValue>(rt::String("float"), setting))},
        {"text", rt::Dynamic(rt::make<MutableStringValue>(rt::String("text"), setting))},
        {"choice", rt::Dynamic(rt::make<ArrayOptionValue>(rt::String("choice"), setting, rt::Dynamic(choices)))},
        // Values whose rows fail part way through building: no setting behind them, or no
        // check box tiles.
        {"noInt", rt::Dynamic(rt::make<MutableIntValue>(rt::String("noInt"), nullptr, 0, 3))},
        {"noFloat", rt::Dynamic(rt::make<MutableFloatValue>(rt::String("noFloat"), nullptr))},
        {"noText", rt::Dynamic(rt::make<MutableStringValue>(rt::String("noText"), nullptr))},
        {"noTiles", rt::Dynamic(rt::make<MutableBoolValue>(rt::String("noTiles"), setting))},
    };
    // Puts the given calls in the init script of a one-column option list, so that the cases
    // differ only in the items they add. The renderer's own rectangle makes each row hold an
    // element as well.
    const auto optionList = [](const char* items) {
        return std::string("<w><list cols='1'><renderer type='option' width='300' ui='row'><rect width='5' "
                           "height='5'/></renderer><init>") +
               items + "</init></list></w>";
    };
    struct Case {
        std::string layout;
        bool fails;
    };
    const Case cases[] = {
        {"<w><rect name='r' width='10' height='10'/><text name='t' text='Named'/>"
         "<list cols='2'><renderer width='50' height='20'><rect width='5' height='5'/><text text='item'/></renderer>"
         "<init>addItem('a'); addItem('b'); addItem('c')</init></list></w>",
         false},
        {optionList("addItem(int); addItem(float); addItem(text); addItem(choice); addItem('plain')"), false},
        {optionList("addItem(noInt)"), true},
        {optionList("addItem(noFloat)"), true},
        {optionList("addItem(noText)"), true},
        {optionList("addItem(noTiles)"), true},
    };
    for (const Case& c : cases) {
        // Each run gets its own variables rather than the fixture's, since those would keep the
        // named elements alive after the window is gone. On return, the last references held by
        // the test are dropped.
        const auto openAndClose = [&] {
            auto own = EventHandler::createVariables();
            for (const auto& [name, value] : values) own->set(rt::String(name), value);
            auto w = rt::make<XMLWindow>(rt::Ref<Container>(region), rt::Dynamic(skin), layout(c.layout), own,
                                         nullptr, true, false, false);
            app->root->addChild(w.get());
            w->close();
            w->remove();
        };
        // The first window fills what lives on (texts, skins).
        openAndClose();
        // Without this collection, garbage from the first window would be counted as living, and
        // its later release would hide a leak of the second. The traces are cleared so that the
        // errors counted below come from the second window alone.
        rt::Collector::collect();
        traces.clear();
        const int64_t before = rt::RefObj::liveCount();
        openAndClose();
        rt::Collector::collect();
        // Failing cases matter here as much as working ones: a row given up half way must not keep
        // its finished parts alive.
        EXPECT_EQ(rt::RefObj::liveCount(), before) << c.layout;
        // A row that fails is reported and the rest of the window builds.
        EXPECT_EQ(scriptErrors() > 0, c.fails) << c.layout << ::testing::PrintToString(traces);
    }
    ModHandler::button_ui = nullptr;
}

// The first call passes a matrix that doubles both axes, the second passes nothing. Even without
// arguments a new wrapper is put in place, so repeated calls add up rather than replace the matrix
// of the earlier one.
TEST_F(XmlWindowTest, TransformDisplayableWrapsTheBackgroundEachTime) {
    rt::Ref<XMLWindow> w = window("<w width='10' height='10'/>");
    w->transformDisplayable(2, 0, 0, 2, 0, 0);
    auto* first = dynamic_cast<display::TransformedDisplayable*>(w->displayable.get());
    ASSERT_NE(first, nullptr);
    w->transformDisplayable();
    auto* second = dynamic_cast<display::TransformedDisplayable*>(w->displayable.get());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

TEST_F(XmlWindowTest, MembersAreReachableByName) {
    rt::Ref<XMLWindow> w = window("<w/>");
    // An empty layout makes no close button and selects nothing, so exactly these two names must
    // read as null; null for any other name would mean that the script cannot reach it.
    const rt::Dynamic o(w);
    for (const char* name : {"params", "closeable", "details", "closeButton", "__clickables", "xml", "vars", "locals",
                             "__selected", "revealText"})
        EXPECT_TRUE(rt::readMember(o, name, true).isNull() ==
                    (std::string(name) == "closeButton" || std::string(name) == "__selected"))
            << name;
    EXPECT_TRUE(rt::isFunctionValue(rt::readMember(o, "setContainer", true)));
    // Written by name and read back through the C++ field, which shows that both use the same
    // storage.
    rt::writeMember(o, "closeable", rt::Dynamic(true), true);
    EXPECT_TRUE(w->closeable);
}

}  // namespace
}  // namespace quonda::ui::test

namespace quonda::ui::test {

using eventscript::IXml;

namespace {

// Reports reveal completions as "complete".
class RevealWindow : public XMLWindow {
public:
    // Set only after construction, so it is null during the build, and a completion reported that
    // early would be dropped by the check in revealTextComplete.
    std::vector<std::string>* log = nullptr;
    // Calls build from its own constructor so that the override is in force by then. The last flag
    // is true here, unlike in the fixture's window helper, which makes windows without animation.
    RevealWindow(rt::Ref<Container> c, rt::Dynamic ui, rt::Ref<IXml> xml, rt::Ref<rt::StringMap> vars)
        : XMLWindow(Deferred{}, std::move(c), std::move(xml), std::move(vars), nullptr, true, false, true,
                    rt::Dynamic()) {
        build(ui);
    }
    void revealTextComplete(const rt::Dynamic&) override {
        if (log) log->push_back("complete");
    }
};

TEST_F(XmlWindowTest, RevealTextsTypeOutAfterTheSlideAndReportCompletionOnce) {
    auto w = rt::make<RevealWindow>(rt::Ref<Container>(region), rt::Dynamic(skin),
                                    layout("<w><revealText text='Hello there' width='300'/></w>"), vars);
    w->log = &log;
    ASSERT_EQ(w->revealText->length(), 1);
    auto* text = w->revealText->get(0).as<text::RevealText>();
    app->root->addChild(w.get());
    // Ten frames of length 1 cover the slide. The text must not have used any of that time yet.
    for (int i = 0; i < 10; ++i) {
        auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
        app->dispatchEvent(e.get());
    }
    // Nothing is typed during the slide: the whole text needs as many frames again.
    const double left = text->advanceReveal(0.5);
    EXPECT_LT(left, 0.5);
    for (int i = 0; i < 60; ++i) {
        auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 1.0);
        app->dispatchEvent(e.get());
    }
    EXPECT_TRUE(text->isComplete());
    // Frames go on after the last letter, so a single entry proves that completion is reported
    // once and not on each frame.
    EXPECT_EQ(log, std::vector<std::string>{"complete"});
    // A rebuild shows its texts whole at once.
    w->update();
    // The rebuild makes a new text. The earlier pointer is only compared from here on, not
    // followed, as the window no longer keeps its object.
    auto* rebuilt = w->revealText->get(0).as<text::RevealText>();
    EXPECT_NE(rebuilt, text);
    EXPECT_TRUE(rebuilt->isComplete());
    w->remove();
}

}  // namespace
}  // namespace quonda::ui::test
