/*
 * Tests the progress bar and the skins that draw it. A bar asks its skin for a background and a
 * fill when it is built, then shows progress by scaling a hidden mask that clips the fill, so most
 * tests read the mask's scale. Tweens live on that mask and are stepped by advancing it directly.
 * The later tests build bars by reflection and adapt script objects to the skin interfaces, for
 * scroll bars as well.
 */
#include <cmath>

#include "WidgetFixture.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/display/TransformedDisplayable.h"
#include "quonda/lerp/LerpTracks.h"
#include "quonda/ui/DefaultProgressBarFactory.h"
#include "quonda/ui/ProgressBar.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/XMLProgressBarFactory.h"
#include "quonda/ui/XMLScrollFactory.h"
#include "quonda/ui/scroll/DefaultScrollUI.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassRegistry.h"
#include "script/Interp.h"
#include "script/Parser.h"

namespace quonda::ui::test {
namespace {

class ProgressBarTest : public WidgetFixture {
protected:
    // The defaults give a full horizontal bar with a background. The skin's log and inset are
    // shared by the bars of one test, so an inset has to be set before the bar is made.
    rt::Ref<ProgressBar> bar(double w, double h, double initial = 1.0, bool background = true, bool vertical = false) {
        return rt::make<ProgressBar>(w, h, rt::Dynamic(skin), 0x336699, initial, background, vertical);
    }
    // Where a node's local point lands in the bar's coordinates.
    static std::pair<double, double> inBar(const rt::Ref<ProgressBar>& b, display::DisplayObject* node, double x,
                                           double y) {
        // The point goes up to global coordinates and back down into the bar, so the result
        // includes the scale and offset of the nodes between.
        auto p = b->globalToLocal(node->localToGlobal(rt::make<display::Point2D>(x, y).get()).get());
        return {p->x, p->y};
    }
    // A callback that logs its name.
    rt::Dynamic note(const char* name) {
        return rt::makeFunction(
            [this, name](rt::Args) {
                calls.emplace_back(name);
                return rt::Dynamic();
            },
            0);
    }
};

TEST_F(ProgressBarTest, BuildsItsChildrenFromTheSkinOnce) {
    auto b = bar(100, 20);
    // The background is asked for before the fill, and both get the bar's full size.
    EXPECT_EQ(skin->calls, (std::vector<std::string>{"bg 100 x 20 336699", "fill 100 x 20 336699"}));
    ASSERT_EQ(b->numChildren(), 3);
    EXPECT_EQ(b->getChildAt(1).get(), static_cast<display::DisplayObject*>(b->masks.get()));
    EXPECT_EQ(b->getChildAt(2).get(), static_cast<display::DisplayObject*>(b->progress.get()));
    EXPECT_EQ(b->mask->parent.get(), b->masks.get());
    // The mask is a clip shape and not something to draw, so it stays invisible while the fill
    // refers to it.
    EXPECT_FALSE(b->mask->visible);
    EXPECT_EQ(b->progress->_mask.get(), b->mask.get());
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 1.0);  // full without an initial value
    // The fill is tinted through its colour transform: the middle byte of 0x336699 is 0x66, which
    // gives a green factor of 102 / 255 = 0.4.
    EXPECT_NEAR(b->progress->colorTransform->green, 0x66 / 255.0, 1e-12);

    auto bare = bar(100, 20, 0.5, false);
    ASSERT_EQ(bare->numChildren(), 2);
    // Without a background the mask holder moves down to index 0, so child indexes depend on that
    // flag.
    EXPECT_EQ(bare->getChildAt(0).get(), static_cast<display::DisplayObject*>(bare->masks.get()));
    EXPECT_DOUBLE_EQ(bare->mask->get_scaleX(), 0.5);

    // Later changes never ask the skin again.
    skin->calls.clear();
    b->setProgress(0.3);
    b->setProgress(0.6, 10);
    EXPECT_TRUE(skin->calls.empty());
}

TEST_F(ProgressBarTest, SnapsTheFillToWholePixels) {
    struct Case {
        // The skin's inset shortens the usable length at both ends, and the result is rounded to a
        // whole pixel. For length 200, inset 10 and value 0.01 that is 10 + 0.01 * 180 = 11.8,
        // rounded to 12, and 12 / 200 = 0.06.
        double length, value, inset, scale;
    } cases[] = {
        {100, 0.333, 0, 0.33}, {100, 0.335, 0, 0.34}, {100, 0, 0, 0}, {100, 1, 0, 1},
        {200, 0.5, 10, 0.5},   {200, 0.01, 10, 0.06}, {0, 0.5, 0, 0},  // no length: empty, not NaN
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length * 1000 + c.value);
        skin->inset = c.inset;
        auto b = bar(c.length, 10);
        b->setProgress(c.value);
        EXPECT_NEAR(b->mask->get_scaleX(), c.scale, 1e-12);
    }
    skin->inset = 0;
    auto b = bar(100, 10);
    // NaN or an infinity must not reach the mask's scale; the test asks for a finite result and
    // leaves its value open.
    for (double hostile : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        b->setProgress(hostile);
        EXPECT_TRUE(std::isfinite(b->mask->get_scaleX()));
    }
}

// The first fill is the skin's fraction along the bar's own length, not snapped; a value set
// later snaps.
TEST_F(ProgressBarTest, TheFirstFillIsTheSkinsFractionUnsnapped) {
    skin->inset = 2;
    auto made = bar(10, 100, 0.333, true, true);
    // The fill starts at (2 + 31.968) / 100 = 0.33968. Setting the same value again rounds 33.968
    // to 34 pixels, so the scale moves to 0.34.
    EXPECT_NEAR(made->mask->get_scaleY(), (2 + 0.333 * 96) / 100, 1e-12);
    made->setProgress(0.333, 0);
    EXPECT_NEAR(made->mask->get_scaleY(), 0.34, 1e-12);
    // A bar without length whose skin divides by it fills nothing.
    for (bool vertical : {false, true}) {
        // The zero goes to the side the bar fills along: height when vertical, width when
        // horizontal.
        auto empty = vertical ? bar(10, 0, 0.5, true, true) : bar(0, 10, 0.5);
        const double scale = vertical ? empty->mask->get_scaleY() : empty->mask->get_scaleX();
        EXPECT_EQ(scale, 0) << vertical;
    }
    skin->inset = 0;
    EXPECT_DOUBLE_EQ(bar(100, 10, 0.333)->mask->get_scaleX(), 0.333);
}

TEST_F(ProgressBarTest, AnImmediateValueStopsARunningTween) {
    auto b = bar(100, 10, 0);
    app->root->addChild(b.get());
    b->setProgress(1, 20, note("tween done"));
    b->mask->advanceFrame(5);
    EXPECT_GT(b->mask->get_scaleX(), 0);
    // A duration of 0 sets the scale and runs its callback before setProgress returns, so "at
    // once" is logged without any frame being advanced.
    b->setProgress(0.2, 0, note("at once"));
    EXPECT_EQ(take(), (std::vector<std::string>{"at once"}));
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 0.2);
    // Forty frames are more than the 15 the old tween had left, so it would have reached 1 by now
    // had it survived.
    b->mask->advanceFrame(40);
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 0.2);
    EXPECT_TRUE(take().empty());  // the stopped tween never reports
}

TEST_F(ProgressBarTest, ASecondTweenRetargetsTheFirstFromWhereItIs) {
    auto b = bar(100, 10, 0);
    app->root->addChild(b.get());
    b->setProgress(0.5, 20, note("first"));
    b->mask->advanceFrame(10);
    const double midway = b->mask->get_scaleX();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 0.5);
    // The new call replaces the target and also the callback, which is why "second" alone is
    // logged at the end.
    b->setProgress(0.8, 20, note("second"));
    EXPECT_GE(b->mask->get_scaleX(), midway);  // applied at once from the current scale, no jump back
    EXPECT_LT(b->mask->get_scaleX(), 0.8);
    b->mask->advanceFrame(40);
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 0.8);
    EXPECT_EQ(take(), (std::vector<std::string>{"second"}));
}

TEST_F(ProgressBarTest, AVerticalBarStandsTheSkinUprightAndFillsFromTheBottom) {
    auto b = bar(10, 100, 1.0, true, true);
    // A 10 x 100 vertical bar asks the skin for 100 x 10: the skin draws along its width, and the
    // bar turns the result upright.
    EXPECT_EQ(skin->calls, (std::vector<std::string>{"bg 100 x 10 336699", "fill 100 x 10 336699"}));
    EXPECT_DOUBLE_EQ(b->_width, 100);
    auto* turned = b->progress->displayable.get();
    ASSERT_NE(dynamic_cast<display::TransformedDisplayable*>(turned), nullptr);
    // The matrix maps x to y and y to 100 - x, so the drawable's (100, 10) lands on (10, 0).
    auto* m = dynamic_cast<display::TransformedDisplayable*>(turned)->matrix.get();
    // The drawable's start (x = 0) at the bottom edge, its end at the top.
    auto start = m->transform(rt::make<display::Point2D>(0, 0).get());
    auto end = m->transform(rt::make<display::Point2D>(100, 10).get());
    EXPECT_NEAR(start->x, 0, 1e-9);
    EXPECT_NEAR(start->y, 100, 1e-9);
    EXPECT_NEAR(end->x, 10, 1e-9);
    EXPECT_NEAR(end->y, 0, 1e-9);

    app->root->addChild(b.get());
    b->setProgress(0.25);
    EXPECT_DOUBLE_EQ(b->mask->get_scaleY(), 0.25);
    // A vertical bar scales the mask along y, and the x scale has to stay 1 or the fill would also
    // narrow.
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 1);
    // The clip rectangle (0, 0)-(10, 100) through the mask: y from 75 to 100.
    auto [x0, y0] = inBar(b, b->mask.get(), 0, 0);
    auto [x1, y1] = inBar(b, b->mask.get(), 10, 100);
    // With scale 0.25 the mask is shifted down by 75, so local y 0 lands at 75 and local y 100 at
    // 75 + 25 = 100. Without the shift the bar would fill from the top.
    EXPECT_NEAR(y0, 75, 1e-9);
    EXPECT_NEAR(y1, 100, 1e-9);
    EXPECT_NEAR(x1 - x0, 10, 1e-9);
    // The fill itself stays where it was drawn.
    auto [fx, fy] = inBar(b, b->progress.get(), 0, 0);
    EXPECT_NEAR(fx, 0, 1e-9);
    EXPECT_NEAR(fy, 0, 1e-9);
}

TEST_F(ProgressBarTest, ByNameTheSkinIsCheckedAndSetProgressTakesItsDefaults) {
    auto cls = rt::Dynamic(rt::registerClass<ProgressBar>()->classValue());
    // A null skin and a value of the wrong type fail with different messages, and a script can
    // tell them apart by that text.
    for (auto [ui, error] :
         {std::pair{rt::Dynamic(), "Null Object Reference"}, std::pair{rt::Dynamic("skin"), "Invalid Cast"}}) {
        try {
            const std::vector<rt::Dynamic> args{rt::Dynamic(100.0), rt::Dynamic(10.0), ui, rt::Dynamic(0)};
            rt::createInstance(cls, args);
            ADD_FAILURE() << error;
        } catch (const rt::ScriptException& e) {
            EXPECT_EQ(rt::toText(e.value()).str(), error);
        }
    }
    const std::vector<rt::Dynamic> args{rt::Dynamic(100.0), rt::Dynamic(10.0), rt::Dynamic(skin), rt::Dynamic(0)};
    rt::Dynamic b = rt::createInstance(cls, args);
    const std::vector<rt::Dynamic> half{rt::Dynamic(0.5)};
    // One argument is passed, so the duration and callback take their defaults and the value
    // applies at once.
    rt::callMethod(b, "setProgress", half);
    EXPECT_DOUBLE_EQ(b.as<ProgressBar>()->mask->get_scaleX(), 0.5);
    // Reading the member by name gives back the very skin object that was passed in.
    EXPECT_EQ(rt::readMember(b, "ui", true).as<LogSkin>(), skin.get());
}

// A script's object with the skin's operations serves as a skin wherever one is taken; what
// its functions give back is converted like any script value.
TEST_F(ProgressBarTest, AScriptObjectWithTheOperationsIsASkin) {
    auto interp = rt::make<script::Interp>();
    // The script has no drawables of its own, so a factory is handed in under the name solid for
    // its create functions to use.
    interp->variables->set(rt::String("solid"), rt::Dynamic(rt::make<SolidDrawableFactory>(0x808080)));
    script::Parser parser;
    const rt::Dynamic made = interp->execute(parser.parseString(R"(
        var log = [];
        var skin = {
            log: log,
            createBG: function(w, h, c) { log.push("bg " + w + " x " + h); return solid.create(w, h); },
            createProgress: function(w, h, c) { log.push("fill " + c); return solid.create(w, h); },
            setProgress: function(o, c) { o.alpha = 0.5; },
            setBG: function(o, c) { log.push("setBG"); },
            getPercent: function(p, len) { return p / 2; },
            defaultWidth: function() { return 90; },
            defaultHeight: function() { return "tall"; },
            textMultiplier: function() { return 0.25; },
            getTextSize: function(h) { return h * 2.7; },
            getTextOffsetY: function() { return 3; },
            getFont: function() { return null; }
        };
        skin;)",
                                                                "skin"));
    auto b = rt::make<ProgressBar>(100, 20, made, 0x336699, 0.8);
    ASSERT_EQ(b->numChildren(), 3);
    // The script's getPercent halves its input, so the initial 0.8 becomes a scale of 0.4.
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 0.4);
    // This alpha comes from the script's setProgress, which shows that the bar called it on the
    // fill while being built.
    EXPECT_DOUBLE_EQ(b->progress->get_alpha(), 0.5);
    const rt::Dynamic log = rt::readMember(made, "log", false);
    ASSERT_TRUE(log.as<rt::ArrayObj>());
    std::vector<std::string> lines;
    for (const rt::Dynamic& line : log.as<rt::ArrayObj>()->items) lines.push_back(rt::toText(line).str());
    // The colour reaches the script as a plain number: 0x336699 is 3368601 in decimal. The setBG
    // line falls between the two creations, so the background is styled before the fill exists.
    EXPECT_EQ(lines, (std::vector<std::string>{"bg 100 x 20", "setBG", "fill 3368601"}));
    ProgressBarFactory* ui = b->ui.get();
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->defaultWidth(), 90);
    // The script returns the text "tall", which is no number and converts to 0 instead of
    // throwing.
    EXPECT_EQ(ui->defaultHeight(), 0);
    EXPECT_EQ(ui->getTextSize(10), 27);
    EXPECT_EQ(ui->getTextOffsetY(), 3);
    EXPECT_TRUE(ui->getFont().isNull());

    // An object lacking one of the operations is no skin.
    auto partial = rt::make<rt::AnonObj>();
    // The copy has the skin's functions except getFont. That single gap is enough to refuse the
    // object when the bar is built, before any operation is needed.
    for (const char* name : {"createBG", "createProgress", "setProgress", "setBG", "getPercent", "defaultWidth",
                             "defaultHeight", "textMultiplier", "getTextSize", "getTextOffsetY"})
        partial->set(name, rt::readMember(made, name, false));
    try {
        rt::make<ProgressBar>(100, 20, rt::Dynamic(partial), 0, 1.0);
        ADD_FAILURE() << "a partial skin was taken";
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).str(), "Invalid Cast");
    }
}

// Reflection tells the skins by the interfaces they implement.
TEST_F(ProgressBarTest, TheSkinsImplementTheirInterfacesByReflection) {
    EXPECT_TRUE(XMLProgressBarFactory::staticClassInfo()->isSubclassOf(ProgressBarFactory::staticClassInfo()));
    EXPECT_TRUE(DefaultProgressBarFactory::staticClassInfo()->isSubclassOf(ProgressBarFactory::staticClassInfo()));
    EXPECT_TRUE(XMLScrollFactory::staticClassInfo()->isSubclassOf(scroll::ScrollUI::staticClassInfo()));
    EXPECT_TRUE(scroll::DefaultScrollUI::staticClassInfo()->isSubclassOf(scroll::ScrollUI::staticClassInfo()));
    // The negative case keeps the check honest: a scroll skin must not pass for a progress bar
    // skin.
    EXPECT_FALSE(XMLScrollFactory::staticClassInfo()->isSubclassOf(ProgressBarFactory::staticClassInfo()));
    EXPECT_EQ(rt::ClassRegistry::find("com.brellwick.quonda.ui.ProgressBarFactory"),
              ProgressBarFactory::staticClassInfo());
    EXPECT_EQ(rt::ClassRegistry::find("com.brellwick.quonda.ui.scroll.ScrollUI"), scroll::ScrollUI::staticClassInfo());
}

// A scroll skin from a script: the skin asks it by name, and a knob that is no display object
// reads as none.
TEST_F(ProgressBarTest, AScriptObjectWithTheScrollOperationsIsAScrollSkin) {
    auto interp = rt::make<script::Interp>();
    script::Parser parser;
    const rt::Dynamic made = interp->execute(parser.parseString(R"(var s = {
            isAlwaysVisible: function() { return 1; },
            getWidth: function() { return 7; },
            getMinKnobHeight: function() { return 12; },
            createScrollbar: function(h) { return null; },
            createKnob: function() { return "knob"; },
            setKnobHeight: function(k, h) {},
            getDarkness: function(state) { return state / 4; }
        };
        s;)",
                                                                "scroll"));
    const rt::Ref<scroll::ScrollUI> ui = scroll::ScrollUI::of(made);
    ASSERT_TRUE(ui);
    // The script returns the number 1, which is converted to true.
    EXPECT_TRUE(ui->isAlwaysVisible());
    EXPECT_EQ(ui->getWidth(), 7);
    EXPECT_EQ(ui->getMinKnobHeight(), 12);
    // The script returns a string here, which is no display object, so the caller gets an empty
    // reference instead of an error.
    EXPECT_FALSE(ui->createKnob());
    EXPECT_FALSE(ui->createScrollbar(40));
    // The state is handed to the script and its answer comes back as a fraction: 2 / 4 = 0.5.
    EXPECT_EQ(ui->getDarkness(2), 0.5);
    // Values that cannot serve as a scroll skin give an empty reference here, unlike the bar's
    // constructor, which throws "Invalid Cast".
    EXPECT_FALSE(scroll::ScrollUI::of(rt::Dynamic(rt::make<rt::AnonObj>())));
    EXPECT_FALSE(scroll::ScrollUI::of(rt::Dynamic("text")));
}

}  // namespace
}  // namespace quonda::ui::test
