/*
 * Builds windows from XML text and checks what their scripts and members do over a window's life:
 * building, opening, cancelling, closing, removal. Scripts report through note(), which appends to
 * the shared log, so the order of log entries is the order of events; tests that care about one
 * step clear the log before it. Building already runs onInit scripts, so script variables they
 * need go into vars before window() is called. A slide takes frames, so tests step frame() after a
 * close and read w->parent to learn whether the window is still attached.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WindowFixture.h"
#include "quonda/adv/XMLItemHandler.h"
#include "quonda/ui/Button.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"

namespace advtest {
namespace {

using quonda::adv::AdvXMLWindow;
using Log = std::vector<std::string>;

class AdvXMLWindowTest : public WindowFixture {};

// The attribute is compared as exact text: "yes" and "1" leave the window undarkened, as does
// leaving the attribute out.
TEST_F(AdvXMLWindowTest, OnlyTheLiteralTrueDarkens) {
    struct Case {
        const char* attribute;
        bool darkened;
    };
    const Case cases[] = {{"darken='true'", true}, {"darken='yes'", false}, {"darken='1'", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        auto w = window(std::string("<window ") + c.attribute + " width='100' height='50'/>");
        EXPECT_EQ(static_cast<bool>(w->darken), c.darkened);
    }
}

TEST_F(AdvXMLWindowTest, WindowMadeWithoutSlideStillSlidesOutDown) {
    auto w = window("<window width='100' height='50'/>", false);
    // The close position is set even though this window was made with the slide turned off, since
    // close() still needs somewhere to move to.
    EXPECT_EQ(w->closePosY, 720);
    open(w);
    w->close();
    EXPECT_TRUE(w->parent) << "slides out first";
    // After 5 frames the window is on its way down, past 335 towards 720 and still attached; 6
    // more, 11 in total, are enough to finish the slide and detach it.
    for (int i = 0; i < 5; ++i) frame(1);
    EXPECT_TRUE(w->parent);
    EXPECT_GT(w->get_y(), 335);
    for (int i = 0; i < 6; ++i) frame(1);
    EXPECT_FALSE(w->parent);
}

// The window's scripts hand it out while it builds; a failure after that is reported and
// leaves a whole window behind for whoever holds it, never a freed one.
TEST_F(AdvXMLWindowTest, AWindowWhoseBuildFailsStaysWholeForItsHolders) {
    // The name is in the map before the script assigns to it, and the same map is read afterwards
    // to get the window back.
    vars->set("held", rt::Dynamic());
    // The skin is no skin: the background fails once the content has run.
    auto w = rt::make<AdvXMLWindow>(region, rt::Dynamic(5), element("<window><script>held = window;</script></window>"),
                                    rt::Dynamic(), true, vars, nullptr, true);
    // The constructor returns normally after the failure, so this flag is how the caller learns of
    // it.
    EXPECT_TRUE(w->failedToBuild());
    const rt::Dynamic held = vars->get("held");
    EXPECT_EQ(held.asObject(), w.get());
    // With the test's own reference dropped, the window must live on through the one the script
    // stored; the member read that follows would touch a dead object if the failed build had
    // released it.
    w = nullptr;
    EXPECT_EQ(rt::readMember(held, "closeable", true).isBool(), true);
    EXPECT_FALSE(window("<window width='10' height='10'/>")->failedToBuild());
}

// A window of a layout counts as opening while it builds and as open on the stage until it
// slides out; another layout, or another region, is not it.
TEST_F(AdvXMLWindowTest, AWindowIsOpeningWhileItBuildsAndOpenUntilItCloses) {
    // The layout is kept in a variable because the lookup goes by the layout object: the same
    // pointer must be passed when building and when asking.
    rt::Ref<quonda::eventscript::XmlPath> layout =
        element("<window><onInit><script>probe()</script></onInit></window>");
    std::vector<bool> seen;
    // Set before the window is made, since onInit calls it from inside the constructor. The
    // captured locals outlive the calls.
    vars->set("probe", rt::makeFunction([&](rt::Args) {
                  seen.push_back(quonda::ui::XMLWindow::openingOrOpen(region.get(), layout.get()));
                  return rt::Dynamic();
              }));
    auto w = rt::make<AdvXMLWindow>(region, quonda::adv::AdvApp::no_ui, layout, rt::Dynamic(), true, vars, nullptr,
                                    true);
    // One element also proves that the probe ran exactly once.
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_FALSE(quonda::ui::XMLWindow::openingOrOpen(region.get(), layout.get())) << "built, not shown";
    open(w);
    EXPECT_TRUE(quonda::ui::XMLWindow::openingOrOpen(region.get(), layout.get()));
    EXPECT_FALSE(quonda::ui::XMLWindow::openingOrOpen(region.get(), element("<window/>").get()));
    // Same layout, but a new region that never showed it.
    EXPECT_FALSE(quonda::ui::XMLWindow::openingOrOpen(rt::make<StageRegion>().get(), layout.get()));
    w->close();
    // No frame has passed since close(), so the answer changes when closing starts and not when
    // the slide ends.
    EXPECT_FALSE(quonda::ui::XMLWindow::openingOrOpen(region.get(), layout.get())) << "sliding out";
}

// The removed script sees beforeInit as true when destroy is called directly and false when the
// window really leaves its parent. The three parts of the test provoke the reset on arrival, a
// direct call and a real removal in turn.
TEST_F(AdvXMLWindowTest, LifeEventsRunInOrderWithBeforeInitTellingDirectCallsApart) {
    auto w = window(
        "<window><onInit><script>note('init ' + this.scaleX)</script></onInit>"
        "<added><script>note('added')</script></added>"
        "<onOpened><script>note('opened')</script></onOpened>"
        "<removed><script>note('removed ' + beforeInit)</script></removed></window>");
    // The scale comes after "onInit".
    EXPECT_EQ(log, Log{"init 1"});
    open(w);
    // Arriving resets the sprite first, a destroy without an event.
    EXPECT_EQ(log, (Log{"init 1", "removed true", "added", "opened"}));
    log.clear();
    w->destroy(nullptr);
    EXPECT_EQ(log, Log{"removed true"});
    log.clear();
    // Taking the window off its parent goes through the removal event, hence the false.
    app->root->removeChild(w.get());
    EXPECT_EQ(log, Log{"removed false"});
}

TEST_F(AdvXMLWindowTest, ScaleIsAppliedAfterInit) {
    // The scale attribute is an expression over the script variables, so s must exist before
    // building: 1.5 * 2 gives 3 on both axes, while onInit still reads 1.
    vars->set("s", rt::Dynamic(1.5));
    auto w = window("<window scale='s * 2'><onInit><script>note(this.scaleX)</script></onInit></window>");
    EXPECT_EQ(log, Log{"1"});
    EXPECT_EQ(w->get_scaleX(), 3);
    EXPECT_EQ(w->get_scaleY(), 3);
}

TEST_F(AdvXMLWindowTest, OnlyTheFirstFrameScriptRunsAndSeesFramesAndThis) {
    auto w = window(
        "<window><onFrame>note(frames + ' ' + (this == window0))</onFrame>"
        "<onFrame>note('second')</onFrame></window>");
    // Setting this after the build is early enough, because the frame script first runs in
    // advanceFrame.
    vars->set("window0", rt::Dynamic(w));
    ASSERT_FALSE(w->onFrame.isNull());
    // The script's frames variable is the step just passed in, not a running total: after 1.5 and
    // 2 it holds 2, not 3.5.
    w->advanceFrame(1.5);
    w->advanceFrame(2);
    EXPECT_EQ(log, (Log{"1.5 true", "2 true"}));
    EXPECT_EQ(rt::toNumber(vars->get("frames")), 2);
    // A window without the script leaves "frames" alone.
    auto plain = window("<window/>");
    EXPECT_TRUE(plain->onFrame.isNull());
    // Without a frame script no locals are created for the window either.
    EXPECT_FALSE(plain->scriptLocals);
}

TEST_F(AdvXMLWindowTest, CloseRunsEveryCloseScriptThenSlidesOrVanishesWhenFadedOut) {
    auto w = window(
        "<window><onClose><script>note('a')</script></onClose>"
        "<onClose><script>note('b')</script></onClose></window>");
    open(w);
    // The close scripts run inside close() itself, so both entries are in the log before a frame
    // has passed.
    w->close();
    EXPECT_EQ(log, (Log{"a", "b"}));
    EXPECT_TRUE(w->parent) << "slides out";
    for (int i = 0; i < 12; ++i) frame(1);
    EXPECT_FALSE(w->parent);

    // close() looks at the alpha after its scripts have run, so a script that fades the window to
    // 0 skips the slide and the window is detached without a single frame.
    auto faded = window("<window><onClose><script>this.alpha = 0</script></onClose></window>");
    open(faded);
    faded->close();
    EXPECT_FALSE(faded->parent) << "gone at once";
}

// allowCancel starts as true on each cancel. The first run sets it to false and clears keep, so
// the window stays; the second finds keep false, leaves allowCancel alone and the window closes.
// The second "true" in the log shows that the earlier refusal was not carried over.
TEST_F(AdvXMLWindowTest, CancelScriptCanKeepTheWindowOpenOnceAtATime) {
    vars->set("keep", rt::Dynamic(true));
    auto w = window(
        "<window closeable='true'><onCancel><script>note(allowCancel); if (keep) allowCancel = false; keep = "
        "false;</script></onCancel></window>");
    open(w);
    region->controls->send("release", "cancel");
    EXPECT_EQ(log, Log{"true"});
    EXPECT_TRUE(w->parent);
    // A window that is merely sliding out would also still have a parent, so the absence of a
    // tween is what tells the two apart.
    EXPECT_FALSE(w->hasLerp()) << "not closing";
    region->controls->send("release", "cancel");
    EXPECT_EQ(log, (Log{"true", "true"}));
    for (int i = 0; i < 12; ++i) frame(1);
    EXPECT_FALSE(w->parent);
}

TEST_F(AdvXMLWindowTest, CancelValuesOtherThanTrueKeepTheWindowAndUncloseableOnesStay) {
    // The number 1 is not the boolean true, so it refuses the cancel just as false would. The 12
    // frames give a slide time to finish if one had started.
    auto w = window("<window closeable='true'><onCancel><script>allowCancel = 1</script></onCancel></window>");
    open(w);
    w->onCancel();
    for (int i = 0; i < 12; ++i) frame(1);
    EXPECT_TRUE(w->parent);

    // Without closeable the cancel script still runs on both calls, but allowing the cancel does
    // not close the window.
    auto fixed = window("<window><onCancel><script>note('cancel')</script></onCancel></window>");
    open(fixed);
    fixed->onCancel();
    fixed->onCancel();
    for (int i = 0; i < 12; ++i) frame(1);
    EXPECT_EQ(log, (Log{"cancel", "cancel"}));
    EXPECT_TRUE(fixed->parent);
}

TEST_F(AdvXMLWindowTest, EmptySelectNeedsTheScriptAndASettledWindow) {
    auto plain = window("<window/>");
    auto scripted = window("<window><emptySelect><script>note('empty')</script></emptySelect></window>");
    // Off the stage nothing is settled.
    EXPECT_FALSE(scripted->canSelect(nullptr));
    // Shown directly instead of through open(), which carries a window on to its opened event, so
    // that the state during the slide in can be checked.
    region->addDisplay(rt::Dynamic(scripted), 2, false);
    EXPECT_FALSE(scripted->canSelect(nullptr)) << "still sliding";
    region->controls->send("release", "select");
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < 12; ++i) frame(1);
    EXPECT_TRUE(scripted->canSelect(nullptr));
    region->controls->send("release", "select");
    EXPECT_EQ(log, Log{"empty"});
    // Removed so that it cannot answer the select sent to the plain window below; the log must
    // stay at one entry.
    scripted->doClose();

    open(plain);
    EXPECT_FALSE(plain->canSelect(nullptr));
    region->controls->send("release", "select");
    EXPECT_EQ(log, Log{"empty"});
}

TEST_F(AdvXMLWindowTest, ReleasedActionBoundToAButtonClicksItBeforeTheWindow) {
    auto w = window(
        "<window closeable='true'><button key='cancel' width='50'><onSelect><script>note('clicked')</script>"
        "</onSelect></button></window>");
    // Building the button files it under its key attribute, and that map is how a released action
    // finds it.
    ASSERT_TRUE(w->buttonKeys->get("cancel").as<quonda::ui::Button>());
    open(w);
    EXPECT_TRUE(region->controls->send("release", "cancel"));
    EXPECT_EQ(log, Log{"clicked"});
    // The window is closeable, so a cancel that reached it would have slid it out within these
    // frames.
    for (int i = 0; i < 12; ++i) frame(1);
    EXPECT_TRUE(w->parent) << "the window's own handler never saw the cancel";
    // Off the stage the window hears nothing.
    w->doClose();
    EXPECT_FALSE(region->controls->send("release", "cancel"));
    EXPECT_EQ(log, Log{"clicked"});
}

TEST_F(AdvXMLWindowTest, UpdateAndRevealedTextRunTheirEvents) {
    auto w = window(
        "<window><onUpdate><script>note('update')</script></onUpdate>"
        "<onTextComplete><script>note('text ' + text)</script></onTextComplete></window>");
    // Both are called on a window that was never opened: these events do not depend on the stage.
    w->update();
    w->revealTextComplete(rt::Dynamic(rt::String("t")));
    EXPECT_EQ(log, (Log{"update", "text t"}));
    // The revealed text stays in the shared variables after the script has finished.
    EXPECT_EQ(rt::toText(vars->get("text")).str(), "t");
}

TEST_F(AdvXMLWindowTest, EachListGetsItsOwnItemHandlerOverACopyOfTheVariables) {
    auto w = window("<window/>");
    vars->set("shared", rt::Dynamic(1));
    // Both calls get the same renderer and variables, so the separate maps can only come from a
    // copy made per call. Each copy keeps shared and has the window under its name.
    auto renderer = element("<renderer/>");
    const rt::Dynamic a = w->createHandler(rt::Dynamic(region), rt::Dynamic(renderer), vars, nullptr);
    const rt::Dynamic b = w->createHandler(rt::Dynamic(region), rt::Dynamic(renderer), vars, nullptr);
    auto* ha = a.as<quonda::adv::XMLItemHandler>();
    auto* hb = b.as<quonda::adv::XMLItemHandler>();
    ASSERT_TRUE(ha && hb);
    EXPECT_NE(ha->vars.get(), hb->vars.get());
    EXPECT_NE(ha->vars.get(), vars.get());
    EXPECT_EQ(ha->vars->get("window").as<AdvXMLWindow>(), w.get());
    EXPECT_EQ(rt::toInt(hb->vars->get("shared")), 1);
}

TEST_F(AdvXMLWindowTest, ListButtonInitSeesItemAndButtonThenTheOldValuesReturn) {
    auto w = window("<window/>");
    vars->set("item", rt::Dynamic(rt::String("outer")));
    auto renderer = element(
        "<renderer><onInit><script>note(item + ' ' + button)</script></onInit>"
        "<onInit><script>note('second')</script></onInit></renderer>");
    // The arguments are the button, the renderer and the item, so the first onInit notes "4 b";
    // the second onInit is not run.
    w->createListButton(rt::Dynamic(rt::String("b")), rt::Dynamic(renderer), rt::Dynamic(4));
    EXPECT_EQ(log, Log{"4 b"});
    EXPECT_EQ(rt::toText(vars->get("item")).str(), "outer");
    // button did not exist before the call. Restoring writes back its old value, null, so the key
    // remains in the map.
    EXPECT_TRUE(vars->exists("button"));
    EXPECT_TRUE(vars->get("button").isNull());
}

TEST_F(AdvXMLWindowTest, ScriptsReachTheWindowByName) {
    auto w = window("<window/>");
    const rt::Dynamic d(w);
    const rt::ClassInfo* info = w->classInfo();
    ASSERT_TRUE(info);
    // Scripts look members up by name at run time, so a registration that is missing or misspelt
    // would not stop the build; this list catches it.
    for (const char* name : {"init",
                             "destroy",
                             "advanceFrame",
                             "onOpened",
                             "close",
                             "__checkClose",
                             "onCancel",
                             "checkCancel",
                             "canSelect",
                             "onEmptySelect",
                             "update",
                             "createHandler",
                             "createListButton",
                             "revealTextComplete",
                             "addElement",
                             "runEvent",
                             "press",
                             "buttonKeys",
                             "onFrame",
                             "__locals"})
        EXPECT_TRUE(info->findMember(name)) << name;
    auto keys = rt::make<rt::StringMap>();
    rt::writeMember(d, "buttonKeys", rt::Dynamic(keys), true);
    EXPECT_EQ(w->buttonKeys.get(), keys.get());
    vars->set("w", d);
    // The layout has no element for this event, so the call must resolve and do nothing; an error
    // in it would throw and fail the test.
    quonda::eventscript::EventHandler::evalOrThrow(rt::String("w.runEvent('custom', null, 'x', 5)"), vars, nullptr);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace advtest
