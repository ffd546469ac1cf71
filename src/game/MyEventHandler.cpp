/*
 * Runs the game's own event-script nodes and leaves the others to the base handler. The
 * constructor fills the script's locals from the container and the running game, then handleNode
 * picks a node method by element name. A node method returns false when the chain may go on at
 * once, and true when it has to stop there. In the second case the chain's resume is usually
 * handed to a window, event or callback that calls it later. Nodes that change the whole game also
 * set the app's speed to 0 and count on a later callback to set it back to 1.
 */
#include "game/MyEventHandler.h"

#include <array>
#include <string>

#include "game/BlockingEvent.h"
#include "game/DefaultLoadHandler.h"
#include "game/Main.h"
#include "game/MyChoice.h"
#include "platform/Image.h"
#include "platform/MainThread.h"
#include "platform/Xml.h"
#include "quonda/achievement/Achievements.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/ChainResume.h"
#include "quonda/adv/DarkenFade.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/transition/Block.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Window.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "ui/GUI.h"
#include "ui/GameScreen.h"
#include "ui/MyXMLWindow.h"
#include "ui/PauseWindow.h"
#include "world/info/BaseInfo.h"
#include "world/objects/Object.h"
#include "world/state/Campaign.h"
#include "world/state/GameState.h"

namespace game {

namespace {

constexpr int32_t kDarkenFrames = 30;

// Looked up on each use instead of being kept, since the fade and new-game callbacks run later and
// must find the app as it is then. Callers have to allow for null.
rt::Ref<quonda::adv::AdvApp> nodeApp() {
    return quonda::adv::AdvApp::getInstance();
}

rt::Ref<world::GameState> localGame() {
    rt::Ref<quonda::adv::AdvApp> app = nodeApp();
    return app ? app->getLocalState().asRef<world::GameState>() : nullptr;
}

// Only the first match counts; null when there is none.
rt::Ref<platform::Xml> firstChildNamed(const platform::Xml& element, const char* name) {
    const rt::Dynamic all = element.elementsNamed(rt::String(name));
    auto* found = all.as<rt::ArrayObj>();
    return found && !found->items.empty() ? found->items.front().asRef<platform::Xml>() : nullptr;
}

// An absent attribute equals nothing, so the value a caller tests for sets the default: "paused"
// is compared with "false" and is on when left out, while "loop" is compared with "true" and is
// off.
bool attributeIs(const platform::Xml& element, const char* name, const char* value) {
    const rt::Dynamic v = element.get(rt::String(name));
    return v.isString() && v.asString().view() == value;
}

void setGameSpeed(double speed) {
    if (rt::Ref<quonda::adv::AdvApp> app = nodeApp()) app->speed_mod = speed;
}

}  // namespace

MyEventHandler::MyEventHandler(rt::Dynamic container_, rt::Dynamic nodes, rt::Dynamic thisValue,
                               rt::Dynamic onComplete_, rt::Ref<rt::StringMap> vars_)
    : AdvEventHandler(std::move(container_), std::move(nodes), std::move(thisValue), std::move(onComplete_),
                      std::move(vars_)) {
    // From here on the body reads the member container, because the parameter container_ was moved
    // into the base and no longer holds the value.
    setLocal(rt::String("isKeyboard"), rt::bindMethod(this, &MyEventHandler::isKeyboard));
    rt::Ref<quonda::adv::AdvApp> app = nodeApp();
    setLocal(rt::String("state"), app ? app->getLocalState() : rt::Dynamic());
    setLocal(rt::String("container"), container);
    // Only a game screen gets "gui" and "player" here. With no app the cast gives null, and
    // "player" is still set, as null.
    if (auto* screen = container.as<ui::GameScreen>()) {
        setLocal(rt::String("gui"), screen->gui);
        rt::Ref<Main> root(dynamic_cast<Main*>(app.get()));
        setLocal(rt::String("player"), root ? root->getPlayerForScreen(container) : rt::Dynamic());
    }
    setLocal(rt::String("setTexture"), rt::bindMethod(this, &MyEventHandler::_setTexture));
}

bool MyEventHandler::isKeyboard() {
    if (!container.isObject()) return false;
    // The screen's controls hand out the binding table in use: the same test as the game root's.
    // By name: the container may be a script's own screen, with its own getControls.
    return Main::isKeyboard(rt::callMethod(container, "getControls", {}));
}

void MyEventHandler::_setTexture(const rt::Dynamic& image, const rt::Dynamic& xml, const rt::Dynamic& name,
                                 const rt::Dynamic& value) {
    // The local is set before the texture call, which is given the same locals and so can already
    // see the new value. A null name sets nothing.
    if (!name.isNull()) setLocal(rt::argToString(name), value);
    world::Object::_setTexture(image.asRef<platform::Image>(), xml.asRef<platform::Xml>(), vars, locals);
}

rt::Dynamic MyEventHandler::makeChoice(const rt::Dynamic& container_, const rt::Dynamic&,
                                       const rt::Ref<platform::Xml>& node, const rt::Ref<rt::ArrayObj>& labels,
                                       const rt::Ref<rt::ArrayObj>& tooltips, const rt::Ref<rt::ArrayObj>& actions,
                                       int32_t width, int32_t count, bool closeable, double halign, double valign,
                                       int32_t) {
    // Skin, section and column count are read from the node itself; the unnamed parameters are
    // ignored.
    const ChoiceLayout l = choiceLayout(node);
    rt::Ref<quonda::ui::Container> on(container_.as<quonda::ui::Container>());
    rt::Ref<quonda::adv::AdvApp> app = nodeApp();
    return rt::Dynamic(rt::make<MyChoice>(on, app ? app->getLocalState() : rt::Dynamic(), l.skin, l.section, labels,
                                          tooltips, actions, width, count, closeable, halign, valign, l.cols));
}

rt::Dynamic MyEventHandler::createXmlWindow(const rt::Dynamic& container_, const rt::Dynamic& ui,
                                            const rt::Ref<quonda::IXml>& xml, const rt::Dynamic& params, bool animate,
                                            const rt::Ref<rt::StringMap>& vars_, const rt::Ref<script::Locals>& locals_,
                                            bool modal) {
    return rt::Dynamic(rt::make<ui::MyXMLWindow>(container_.asRef<quonda::ui::Container>(), ui, xml, params, animate,
                                                 vars_, locals_, modal));
}

// Only "menu" is handled here. That window is added to the container directly and null is returned
// even on success, so a caller cannot reach the window through the result.
rt::Dynamic MyEventHandler::createTypedWindow(const rt::String& type, const rt::Ref<platform::Xml>& node, bool modal) {
    if (type.isNull() || type.view() != "menu") return AdvEventHandler::createTypedWindow(type, node, modal);
    auto* region = container.as<quonda::ui::Container>();
    if (!region) return rt::Dynamic();
    const bool paused = !attributeIs(*rt::checkNotNull(node.get()), "paused", "false");
    auto window = rt::make<ui::PauseWindow>(rt::Ref<quonda::ui::Container>(region),
                                            rt::Dynamic(rt::make<quonda::XmlPath>(node, getCurrentPath())), paused);
    region->addDisplay(rt::Dynamic(window), 2);
    return rt::Dynamic();
}

bool MyEventHandler::handleNode(const rt::Ref<platform::Xml>& element) {
    QUONDA_MAIN_THREAD();
    const platform::Xml& e = *rt::checkNotNull(element.get());
    // Text, comment and other non-element nodes are an error, raised before the name is used to
    // choose a method.
    if (e.get_nodeType() != platform::Xml::Element)
        rt::throwError("Bad node type, expected Element but found " + std::to_string(e.get_nodeType()));
    const rt::String name = e.get_nodeName();
    const std::string_view n = name.view();
    if (n == "achievement") return achievementNode(element);
    if (n == "blockingEvent") return blockingEventNode(element);
    if (n == "closeWindows") return closeWindowsNode();
    if (n == "dialogue") return dialogueNode(element);
    if (n == "gameOver") return darkenThen(false);
    if (n == "newGame") return newGameNode(element);
    if (n == "save") return saveNode();
    // Both attributes are needed for the positional sound; a sound node lacking either one falls
    // through to the base handler.
    if (n == "sound" && e.exists(rt::String("id")) && e.exists(rt::String("source"))) return soundNode(element);
    if (n == "title") return darkenThen(true);
    return AdvEventHandler::handleNode(element);
}

// "eval" wins over "id" when both are present: its expression is run and the result is used as the
// id. A running game is told first, the achievement store is used only when there is none, and
// with neither the node does nothing.
bool MyEventHandler::achievementNode(const rt::Ref<platform::Xml>& element) {
    const rt::String id = element->exists(rt::String("eval")) ? rt::toText(execute(element, rt::String("eval")))
                                                              : rt::argToString(element->get(rt::String("id")));
    if (rt::Ref<world::GameState> game = localGame()) {
        game->setAchievement(container, id, true);
    } else if (rt::Ref<quonda::achievement::Achievements> store = quonda::achievement::Achievements::instance()) {
        store->gainAchievement(id);
    }
    return false;
}

bool MyEventHandler::blockingEventNode(const rt::Ref<platform::Xml>& element) {
    auto* screen = container.as<ui::GameScreen>();
    if (!screen) return false;
    // With wait="false" an event that finds another one blocking is dropped: its onSkip child, if
    // there is one, is entered and the chain goes on. Without that attribute the event is added
    // even though another is blocking.
    if (attributeIs(*element, "wait", "false") && screen->hasBlockingEvent()) {
        if (rt::Ref<platform::Xml> onSkip = firstChildNamed(*element, "onSkip")) enterChild(onSkip);
        return false;
    }
    // The event receives the chain's resume, so returning true leaves it to the event to continue
    // the chain. It shares this handler's vars and locals, so changes made there are seen here.
    auto event = rt::make<BlockingEvent>(container, rt::make<quonda::XmlPath>(element, getCurrentPath()), resume(),
                                         vars, locals);
    screen->addBlockingEvent(rt::Dynamic(event));
    return true;
}

bool MyEventHandler::closeWindowsNode() {
    auto* region = container.as<quonda::ui::Container>();
    if (!region) return false;
    // The chain waits because its resume is given to closeWindows; a container that cannot hold
    // windows has nothing to close, and the node returns false instead.
    region->closeWindows(resume());
    return true;
}

bool MyEventHandler::dialogueNode(const rt::Ref<platform::Xml>& element) {
    auto* screen = container.as<ui::GameScreen>();
    // Off a game screen there is no player's HUD to show the dialogue in and nothing else
    // would resume the chain: it is shown modally there, whatever "pause" says.
    const bool modal = attributeIs(*element, "pause", "true") || !screen;
    const rt::Dynamic dialogue = showDialogue(element, modal, -1);
    // No dialogue was made, so nothing would ever resume the chain; it must not wait.
    if (dialogue.isNull()) return false;
    if (modal) return true;
    // A dialogue that is not modal still holds the chain: on a game screen without "pause" the
    // node returns true, and closing the window resumes it. The callback is set before the window
    // is shown, so no close can be missed.
    rt::checkNotNull(dialogue.as<quonda::ui::Window>())->onClose = resume();
    if (auto* hud = screen->gui.as<ui::GUI>())
        hud->addWindow(dialogue);
    else
        screen->addDisplay(dialogue, 2);
    return true;
}

// Shared by "gameOver" and "title". The chain's resume is never handed on, so the nodes after this
// one are not run by it: the fade ends in another screen. The callback holds only toTitle, not
// this handler, and so does not need the handler to be alive when the fade is done.
bool MyEventHandler::darkenThen(bool toTitle) {
    setGameSpeed(0);
    const rt::Dynamic done = rt::makeFunction(
        [toTitle](rt::Args) {
            // The speed is restored before the next screen is opened, so that a speed set while
            // opening it is not overwritten.
            setGameSpeed(1);
            rt::Ref<Main> root(dynamic_cast<Main*>(nodeApp().get()));
            if (root && toTitle)
                root->titleScreen();
            else if (root)
                root->gameOver();
            return rt::Dynamic();
        },
        0);
    quonda::adv::DarkenFade::screen(done, kDarkenFrames);
    return true;
}

// Starts another campaign from within a running chain. The order matters: the campaign is checked
// before anything is changed, then the clock is stopped and input blocked, and only then is the
// game requested. From that point a cancel or an exception has to undo both.
bool MyEventHandler::newGameNode(const rt::Ref<platform::Xml>& element) {
    const rt::String id = rt::argToString(element->get(rt::String("campaign")));
    rt::Ref<world::BaseInfo> found = world::BaseInfo::get(rt::String("campaign"), id);
    rt::Ref<world::Campaign> campaign(dynamic_cast<world::Campaign*>(found.get()));
    if (!campaign) {
        // A game needs its campaign's start area: without one the chain goes on in the game
        // it came from (the lookup has logged a missing id; an absent one is named here).
        if (id.isNull() || id.empty()) Main::say("newGame without a campaign", "newGameNode", __LINE__);
        return false;
    }
    setGameSpeed(0);
    // The player's input waits while the new game is made.
    rt::Ref<quonda::transition::Block> block;
    if (auto* region = container.as<quonda::ui::Container>())
        block = rt::make<quonda::transition::Block>(rt::Ref<quonda::ui::Container>(region));
    // A cancel may come before newGame returns (a campaign without its start area): the
    // chain's own resume then lets the runner go on instead of running it inside this node.
    auto resumeChain = rt::make<quonda::adv::ChainResume>(rt::Ref<EventHandler>(this), "newGame");
    // What the callback needs is kept in the list and read back by position, so the indices in
    // held must follow the order given here. The block may be null when the container is no
    // Container, hence the test before each clear.
    const rt::Dynamic start = rt::CapturingFunction::make(
        {rt::Dynamic(block)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            // The new game's own screens take the input from here on.
            if (auto* b = held[0].as<quonda::transition::Block>()) b->clear();
            Main::setState(rt::argOr(a, 0).asRef<world::GameState>(), rt::argOr(a, 1).asRef<rt::ArrayObj>());
            return rt::Dynamic();
        },
        2);
    // A new game that is not made (no start area, a stopped "create" event, players who go
    // back) leaves the game it came from as it was: its clock, its input and this chain go on.
    const rt::Dynamic cancel = rt::CapturingFunction::make(
        {rt::Dynamic(block), rt::Dynamic(resumeChain)},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            // Input and speed come back before the chain resumes, because the resumed chain may
            // run further nodes at once. If the next one is "gameOver", it sets the speed to 0,
            // and restoring 1 afterwards would undo that.
            if (auto* b = held[0].as<quonda::transition::Block>()) b->clear();
            setGameSpeed(1);
            rt::call(held[1], {});
            return rt::Dynamic();
        },
        0);
    auto handler = rt::make<DefaultLoadHandler>(start, cancel, Main::getGameScreens(), rt::Dynamic());
    try {
        Main::newGame(container, campaign, handler);
    } catch (...) {
        // The error is passed on to the caller, and cancel may not have been called on this path,
        // so the block and the speed are undone here before rethrowing.
        if (block) block->clear();
        setGameSpeed(1);
        resumeChain->settle(false);
        throw;
    }
    // Only now is it known whether a cancel came during the call, so the answer to whether the
    // chain waits is taken from settle rather than being a fixed true.
    return resumeChain->settle(true);
}

bool MyEventHandler::saveNode() {
    // The slot is fixed, so every save node names "slot0". The chain goes on without waiting.
    ui::PauseWindow::doSave(container, rt::Dynamic(), rt::String("slot0"), false);
    return false;
}

bool MyEventHandler::soundNode(const rt::Ref<platform::Xml>& element) {
    const rt::String id = evalString(element, rt::String("id"), vars, locals);
    auto* screen = container.as<ui::GameScreen>();
    const rt::Dynamic area = screen ? screen->getArea() : rt::Dynamic();
    // Sound needs a place to play in: off a game screen, without an area or with an empty id, the
    // node is passed over before its source, volume and scale expressions are run.
    if (id.isNull() || id.empty() || area.isNull()) return false;
    const rt::Dynamic source = execute(element, rt::String("source"));
    const bool loop = attributeIs(*element, "loop", "true");
    // A missing volume or scale counts as 1.0; a given one is evaluated as an expression, so it
    // may depend on vars and locals.
    const double volume =
        element->exists(rt::String("volume")) ? evalFloat(element, rt::String("volume"), vars, locals) : 1.0;
    const double scale =
        element->exists(rt::String("scale")) ? evalFloat(element, rt::String("scale"), vars, locals) : 1.0;
    // Note the order: scale before volume.
    const rt::Dynamic sound = Main::playSoundAt(area, source, id, loop, scale, volume);
    const rt::Dynamic soundName = element->get(rt::String("name"));
    // The sound is stored in vars, not locals, under the literal "name" attribute, which lets
    // later script code reach it. A second sound of the same name takes the entry over.
    if (soundName.isString() && vars) vars->set(soundName.asString(), sound);
    return false;
}

// The constructor has no defaults, so a script passes all five arguments. Of the window and choice
// factories only createTypedWindow is bound here.
void MyEventHandler::reflect(rt::ClassBuilder<MyEventHandler>& c) {
    c.name("MyEventHandler")
        .parent<quonda::adv::AdvEventHandler>()
        .ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Ref<rt::StringMap>>()
        .method("isKeyboard", &MyEventHandler::isKeyboard)
        .method("_setTexture", &MyEventHandler::_setTexture)
        .method("createTypedWindow", &MyEventHandler::createTypedWindow);
}

}  // namespace game
