/*
 * Runs the presentation nodes of an event script: it matches an element's name to a node method
 * and tells the runner whether the chain stops there. handleNode is the way in; dispatchNode calls
 * a node directly when it never holds the chain, and through suspendingNode when it may. While
 * such a node runs, resume() gives it the one continuation that it passes on to whatever ends the
 * wait. The bool that travels back is true for a suspended chain and false for one that takes its
 * next element at once. Forks and delayed work become chains of their own, so their progress is
 * separate from this one.
 */
#include "quonda/adv/AdvEventHandler.h"

#include <limits>
#include <string>
#include <utility>

#include "platform/AudioChannel.h"
#include "platform/MainThread.h"
#include "platform/Xml.h"
#include "quonda/achievement/Achievements.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/AdvXMLWindow.h"
#include "quonda/adv/ChainResume.h"
#include "quonda/adv/EventNodeSupport.h"
#include "quonda/common/Utils.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/eventscript/ENode.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/LerpSpriteBase.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/sound/FadeMusic.h"
#include "quonda/sound/Sound.h"
#include "quonda/transition/LerpModal.h"
#include "quonda/transition/Wait.h"
#include "quonda/ui/Choice.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/InvokeLater.h"
#include "quonda/ui/Popup.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"

namespace quonda::adv {

using data::ModHandler;
using eventscript::ENode;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlPath;

AdvEventHandler::AdvEventHandler(rt::Dynamic container_, rt::Dynamic cur_, rt::Dynamic thisValue,
                                 rt::Dynamic onComplete_, rt::Ref<rt::StringMap> vars_)
    : EventHandler(std::move(cur_), std::move(onComplete_), std::move(vars_)), container(std::move(container_)) {
    // A null thisValue defines no local at all, rather than a `this` that is null. newChain passes
    // a null one, so a chain it builds starts without a binding from here.
    if (!thisValue.isNull()) setLocal(rt::String("this"), thisValue);
}

// Defined here, where ChainResume.h is included: the header only forward-declares the class that
// running_ refers to.
AdvEventHandler::~AdvEventHandler() = default;

namespace {

// Chains started inside chains nest their runners on the C++ stack.
int nestedStarts = 0;

}  // namespace

rt::Dynamic AdvEventHandler::resume() {
    // Inside a suspending node every call returns the same object, so a node may ask more than
    // once and still has a single one-shot continuation.
    if (running_) return rt::Dynamic(running_);
    auto outside = rt::make<ChainResume>(rt::Ref<EventHandler>(this), "script");
    // Settled as suspended before the caller gets it. No node is on the stack to notice an early
    // resume, so a later call has to run the chain on by itself.
    outside->settle(true);
    return rt::Dynamic(outside);
}

bool AdvEventHandler::suspendingNode(std::string_view kind, NodeRun run, const rt::Ref<platform::Xml>& element) {
    auto mine = rt::make<ChainResume>(rt::Ref<EventHandler>(this), kind);
    // The previous resume is kept because a node can start while another node of this handler is
    // still on the stack; without putting it back, the outer node would get the wrong continuation
    // from resume().
    rt::Ref<ChainResume> outer = std::exchange(running_, mine);
    bool suspends = false;
    try {
        suspends = (this->*run)(element);
    } catch (...) {
        // On an error the outer resume is restored first and this one is settled as not suspended,
        // since handleNode prints the error and lets the chain go on. Rethrowing leaves the
        // printing in one place.
        running_ = outer;
        mine->settle(false);
        throw;
    }
    running_ = outer;
    // The node's own answer is not final. If soundNode returns true but its sound had nothing to
    // play, the resume has already been called by now; settle takes that into account, and the
    // runner goes on instead of waiting for a call that will not come again.
    return mine->settle(suspends);
}

void AdvEventHandler::startNested(const rt::Ref<EventHandler>& chain) {
    // Tested before counting: with the limit at 200, the 200th nested start still runs and the
    // 201st raises. In a fork the error passes through suspendingNode, so the parent chain goes on
    // even if the fork was modal.
    if (nestedStarts >= kMaxNestedStarts)
        rt::throwError("More than " + std::to_string(kMaxNestedStarts) + " chains started inside one another");
    // A guard object, so the count also drops when start() throws. It counts only starts that have
    // not returned: a chain that suspends and returns to its caller no longer adds to the depth,
    // however long it then waits.
    struct Depth {
        Depth() { ++nestedStarts; }
        ~Depth() { --nestedStarts; }
    } depth;
    rt::checkNotNull(chain.get())->start();
}

bool AdvEventHandler::handleNode(const rt::Ref<platform::Xml>& element) {
    QUONDA_MAIN_THREAD();
    try {
        // The name of a node that is no element raises "Bad node type, expected Element ...".
        const rt::String name = rt::checkNotNull(element.get())->get_nodeName();
        bool handled = false;
        // The result alone cannot tell "done, go on" from "not a node of this layer", as both are
        // false; `handled` separates them and decides whether the base class gets the element.
        const bool result = dispatchNode(element, name.view(), &handled);
        if (handled) return result;
        return EventHandler::handleNode(element);
    } catch (...) {
        common::Utils::printExceptionTrace(caughtError());
    }
    // Reached only after an error. Answering true here would leave the chain suspended with nobody
    // holding a resume for it.
    return false;
}

bool AdvEventHandler::dispatchNode(const rt::Ref<platform::Xml>& element, std::string_view n, bool* handled) {
    *handled = true;
    if (n == "achievement") return achievementNode(element);
    // Sets the properties at once, without a tween; an object that cannot be found makes the node
    // do nothing.
    if (n == "applyLerp") {
        const rt::Dynamic object = getObject(element, rt::String("object"));
        if (!object.isNull()) applyLerp(element, object);
        return false;
    }
    if (n == "dialogue") return suspendingNode(n, &AdvEventHandler::dialogueNode, element);
    if (n == "fork") return suspendingNode(n, &AdvEventHandler::forkNode, element);
    if (n == "hide") return hideNode(element);
    if (n == "invokeLater") return invokeLaterNode(element);
    if (n == "lerp") return suspendingNode(n, &AdvEventHandler::lerpNode, element);
    if (n == "menu") return suspendingNode(n, &AdvEventHandler::menuNode, element);
    if (n == "music") return musicNode(element);
    if (n == "show") return showNode(element);
    if (n == "sound") return suspendingNode(n, &AdvEventHandler::soundNode, element);
    if (n == "wait") return suspendingNode(n, &AdvEventHandler::waitNode, element);
    // showWindow is also open to scripts. Called from there it does not pass through
    // suspendingNode, and resume() then depends on whether another node is running.
    if (n == "window") return suspendingNode(n, &AdvEventHandler::showWindow, element);
    *handled = false;
    return false;
}

rt::Ref<EventHandler> AdvEventHandler::newChain(const rt::Dynamic& nodes, const rt::Dynamic& onComplete,
                                                const rt::Ref<rt::StringMap>& vars_) {
    // With an application present it chooses the handler class; otherwise the chain gets this
    // plain class. Both ways the new chain shares this one's container.
    if (rt::Ref<AdvApp> app = AdvApp::getInstance()) return app->createHandler(container, nodes, {}, onComplete, vars_);
    return rt::make<AdvEventHandler>(container, nodes, rt::Dynamic(), onComplete, vars_);
}

rt::Dynamic AdvEventHandler::laterChain(const rt::Ref<platform::Xml>& element) {
    // Later changes of this chain's variables do not reach the delayed chain.
    rt::Ref<rt::StringMap> copy = ModHandler::copyVars(vars, nullptr);
    // Element, path and local state are fixed now, because this chain will have moved on by the
    // time the function runs.
    auto path = rt::make<XmlPath>(element, getCurrentPath());
    rt::Ref<AdvApp> app = AdvApp::getInstance();
    const rt::Dynamic state = app ? app->getLocalState() : rt::Dynamic();
    return nodes::held({rt::Dynamic(this), rt::Dynamic(path), state, rt::Dynamic(copy)},
                       [](rt::Args, const std::vector<rt::Dynamic>& h) {
                           // The indexes follow the order of the held list above: handler, path,
                           // state, variables. A change to one needs the same change to the other.
                           h[0].as<AdvEventHandler>()->invoke(h[1].asRef<XmlPath>(), h[2], h[3].asRef<rt::StringMap>());
                           return rt::Dynamic();
                       });
}

bool AdvEventHandler::menuNode(const rt::Ref<platform::Xml>& element) {
    handleChoice(element, -1);
    // True even when handleChoice needed no window. In that case the chain has already been
    // resumed during the call, and suspendingNode turns this into going on.
    return true;
}

bool AdvEventHandler::achievementNode(const rt::Ref<platform::Xml>& element) {
    rt::String id;
    // An eval attribute wins over id: its script result is turned into text, and id is not read
    // even when the script gives null.
    if (element->exists(rt::String("eval"))) {
        const rt::Dynamic v = execute(element, rt::String("eval"));
        if (!v.isNull()) id = rt::toText(v);
    } else {
        id = nodes::text(*element, "id");
    }
    if (const rt::Ref<achievement::Achievements> store = achievement::Achievements::instance())
        store->gainAchievement(id);
    return false;
}

bool AdvEventHandler::dialogueNode(const rt::Ref<platform::Xml>& element) {
    // Modal unless the attribute says "false". A fork is the reverse: it holds its parent only
    // when the attribute says "true".
    const bool modal = !nodes::textIs(*element, "modal", "false");
    const rt::Dynamic box = showDialogue(element, modal, -1);
    // With no box there is nothing whose closing could resume the chain, so the node must not
    // suspend, modal or not.
    if (box.isNull()) return false;
    const rt::String var = nodes::text(*element, "var");
    // Stored while the line is still on show, so scripts running meanwhile can reach the box.
    if (!var.isNull() && vars) vars->set(var, box);
    return modal;
}

bool AdvEventHandler::forkNode(const rt::Ref<platform::Xml>& element) {
    const bool modal = nodes::textIs(*element, "modal", "true");
    rt::Ref<rt::StringMap> forked = createVariables();
    if (rt::Ref<AdvApp> app = AdvApp::getInstance())
        if (rt::Ref<rt::StringMap> updated = app->updateVars(forked)) forked = updated;
    const rt::Dynamic namesList = element->attributeNames();
    // Each attribute is evaluated in this chain and becomes a variable of the fork, `modal`
    // included. This follows updateVars, so an attribute replaces a variable of the same name:
    // count="2 + 3" starts the fork with count at 5.
    if (auto* names = namesList.as<rt::ArrayObj>())
        for (const rt::Dynamic& n : names->items) forked->set(n.asString(), execute(element, n.asString()));
    const rt::Dynamic children(rt::make<ENode>(XmlPath::iterate(element->elements()), getCurrentPath(), rt::Dynamic()));
    // Only a modal fork takes the resume, as its completion call. If the fork ends before
    // startNested returns, the resume arrives while this node still runs and the parent goes
    // straight on.
    startNested(newChain(children, modal ? resume() : rt::Dynamic(), forked));
    return modal;
}

bool AdvEventHandler::hideNode(const rt::Ref<platform::Xml>& element) {
    const rt::Dynamic target = execute(element, rt::String("id"));
    rt::Ref<lerp::LerpSpriteBase> sprite = target.asRef<lerp::LerpSpriteBase>();
    if (!sprite) return false;
    const double frames = evalFrames(element, vars, locals);
    if (frames > 0) {
        // Finishes the sprite's alpha track before the fade to 0 is added, so the new keyframe
        // does not share the track with an earlier tween.
        sprite->finishTrack(nodes::keyframeClass<lerp::keyframe::AlphaKeyframe>());
        sprite->lerp(rt::make<lerp::keyframe::AlphaKeyframe>(0), frames,
                     nodes::held({target}, [](rt::Args, const std::vector<rt::Dynamic>& h) {
                         // The sprite leaves the stage only when the fade completes; the chain has
                         // long gone on by then, as this node never waits.
                         h[0].as<display::DisplayObject>()->remove();
                         return rt::Dynamic();
                     }));
    } else if (sprite->parent) {
        // Without a positive duration the sprite goes at once, and only if it is on a parent.
        sprite->remove();
    }
    return false;
}

bool AdvEventHandler::invokeLaterNode(const rt::Ref<platform::Xml>& element) {
    const rt::Dynamic callback = laterChain(element);
    // Unless the attribute says "false", the delay also runs while the game is paused.
    const bool paused = !nodes::textIs(*element, "paused", "false");
    auto later = rt::make<ui::InvokeLater>(callback, evalFrames(element, vars, locals), paused);
    AdvApp::addInvokeLater(later);
    const rt::String id = nodes::text(*element, "id");
    // The variable holds the pending call itself, not its result, so later nodes can get at it
    // before it fires.
    if (!id.isNull() && vars) vars->set(id, rt::Dynamic(later));
    return false;
}

bool AdvEventHandler::lerpNode(const rt::Ref<platform::Xml>& element) {
    const rt::Dynamic object = getObject(element, rt::String("object"));
    if (object.isNull()) return false;
    // Comes before `from` is applied, so the start values below are set after the older tweens
    // have moved on and are not overwritten by them.
    advanceLerp(object, 9999, element);
    const double frames = evalFrames(element, vars, locals);
    rt::Ref<platform::Xml> from = nodes::firstChild(*element, "from");
    rt::Ref<platform::Xml> to = nodes::firstChild(*element, "to");
    // With both children the tween swings between them and never reports an end, so the chain goes
    // on and the modal attribute has no effect.
    if (from && to) {
        applyLerp(from, object);
        lerpFromTo(object, frames, from, to);
        return false;
    }
    if (from) applyLerp(from, object);
    // Three cases: "false" lets the chain go on while the tween runs, no attribute holds the
    // chain, and "true" holds it and also puts a LerpModal on the container.
    if (nodes::textIs(*element, "modal", "false")) {
        // The children run as a separate chain when the tween ends.
        const bool hasChildren = static_cast<bool>(element->firstElement());
        handleLerp(object, frames, element, hasChildren ? laterChain(element) : rt::Dynamic());
        return false;
    }
    // The chain waits: the children run after the tween, before the next sibling.
    enterChild(element);
    rt::Ref<transition::LerpModal> modal;
    rt::Dynamic onDone = resume();
    if (nodes::textIs(*element, "modal", "true")) {
        modal = rt::make<transition::LerpModal>(rt::Ref<ui::Container>(container.as<ui::Container>()),
                                                object.asRef<lerp::LerpSprite>());
        // The earlier onDone is copied into the held list before the assignment replaces it. The
        // modal is killed first, so it is gone when the children start to run.
        onDone = nodes::held({rt::Dynamic(modal), onDone}, [](rt::Args, const std::vector<rt::Dynamic>& h) {
            h[0].as<transition::LerpModal>()->kill(nullptr);
            rt::call(h[1], {});
            return rt::Dynamic();
        });
    }
    // A true result means no tween was started and onDone will never be called; waiting would then
    // stop the chain for good.
    if (!handleLerp(object, frames, element, onDone)) return true;
    // Nothing to animate: the entered children run at once.
    if (modal) modal->kill(nullptr);
    return false;
}

bool AdvEventHandler::musicNode(const rt::Ref<platform::Xml>& element) {
    const double frames = evalFrames(element, vars, locals);
    if (element->exists(rt::String("id"))) {
        const rt::String id = evalString(element, rt::String("id"), vars, locals);
        // Music loops unless told "false", while a sound node loops only when told "true".
        sound::FadeMusic::set(rt::Dynamic(id), frames, !nodes::textIs(*element, "loop", "false"));
    } else {
        // No id means no track: FadeMusic gets a null one along with the duration.
        sound::FadeMusic::set(rt::Dynamic(), frames);
    }
    return false;
}

bool AdvEventHandler::showNode(const rt::Ref<platform::Xml>& element) {
    const rt::Dynamic sprite = evalShow(element);
    if (sprite.isNull()) return false;
    const rt::String id = nodes::text(*element, "id");
    // Done before the early returns below, so the variable is set for popups and for sprites
    // without a fade too.
    if (!id.isNull() && vars) vars->set(id, sprite);
    // Popups animate themselves.
    if (sprite.as<ui::Popup>()) return false;
    const double frames = evalFrames(element, vars, locals);
    // Only exactly 0 skips the rest. A negative duration still hides the sprite and can still be
    // delayed, but then appears in one step, as fadeIn tweens only for frames above 0.
    if (frames == 0) return false;
    auto* shown = sprite.as<display::DisplayObject>();
    if (!shown) return false;
    shown->set_alpha(0);
    rt::Ref<lerp::LerpSpriteBase> tweened = sprite.asRef<lerp::LerpSpriteBase>();
    const rt::Dynamic fadeIn = nodes::held({sprite}, [frames](rt::Args, const std::vector<rt::Dynamic>& h) {
        if (auto* s = h[0].as<lerp::LerpSpriteBase>(); s && frames > 0)
            s->lerp(rt::make<lerp::keyframe::AlphaKeyframe>(), frames);
        else
            h[0].as<display::DisplayObject>()->set_alpha(1);
        return rt::Dynamic();
    });
    // Waiting invisibly is itself a tween, so an object that cannot be tweened ignores the delay.
    // With frames at 30 and a delay of 5, the sprite is hidden for 20 frames and then fades for
    // 30.
    if (tweened && evalFloat(element, rt::String("delay"), vars, locals) > 0) {
        // Held invisible for a fixed 20 frames, whatever the delay says.
        tweened->lerp(rt::make<lerp::keyframe::AlphaKeyframe>(0), 20, fadeIn);
    } else {
        rt::call(fadeIn, {});
    }
    return false;
}

bool AdvEventHandler::soundNode(const rt::Ref<platform::Xml>& element) {
    // Nothing to play, so no callback would come; the node must not suspend.
    if (!element->exists(rt::String("id"))) return false;
    const rt::String id = evalString(element, rt::String("id"), vars, locals);
    const bool loop = nodes::textIs(*element, "loop", "true");
    const double volume =
        element->exists(rt::String("volume")) ? evalFloat(element, rt::String("volume"), vars, locals) : 1.0;
    const rt::String name = nodes::text(*element, "name");
    // Sound.play hands over the channel once it plays, or null at once when nothing plays.
    // A loop never ends by itself: the chain goes on once it has started.
    const rt::Dynamic started = nodes::held(
        {rt::Dynamic(this), resume()},
        [name, loop](rt::Args a, const std::vector<rt::Dynamic>& h) {
            auto* self = h[0].as<AdvEventHandler>();
            const rt::Dynamic channel = rt::argOr(a, 0);
            // Written for a null channel as well, so the name does not go on pointing to the
            // channel of an earlier sound.
            if (!name.isNull() && self->vars) self->vars->set(name, channel);
            if (channel.isNull() || loop)
                rt::call(h[1], {});
            else
                self->awaitChannel(channel, h[1]);
            return rt::Dynamic();
        },
        1);
    sound::Sound::play(rt::Dynamic(id), loop, volume, started);
    return true;
}

void AdvEventHandler::awaitChannel(const rt::Dynamic& channel, const rt::Dynamic& onEnd) {
    // Looked at once per frame, also while the game is paused; a value that is no playing
    // channel counts as finished, so nothing holds the chain for good.
    const rt::Dynamic poll =
        nodes::held({rt::Dynamic(this), channel, onEnd}, [](rt::Args, const std::vector<rt::Dynamic>& h) {
            // Each look that finds the channel still playing queues the next one and passes the
            // same onEnd along; the look that finds it finished calls onEnd and queues nothing, so
            // it runs once.
            if (auto* playing = h[1].as<platform::AudioChannel>(); playing && !playing->get_finished())
                h[0].as<AdvEventHandler>()->awaitChannel(h[1], h[2]);
            else
                rt::call(h[2], {});
            return rt::Dynamic();
        });
    // Only registers the next look and returns, so a long sound does not deepen the stack.
    AdvApp::addInvokeLater(rt::make<ui::InvokeLater>(poll, 0, true));
}

bool AdvEventHandler::waitNode(const rt::Ref<platform::Xml>& element) {
    const double frames = evalFrames(element, vars, locals);
    // A negative duration skips the wait, unlike 0, which is handled below.
    if (frames < 0) return false;
    // "false" does not let the chain run on: it waits in both cases. The difference is that this
    // one uses a plain timer, which also runs while the game is paused, and adds no Wait step to
    // the container.
    if (nodes::textIs(*element, "modal", "false")) {
        rt::Ref<AdvApp> app = AdvApp::getInstance();
        // Taken when the wait begins and compared when the timer fires, so a change of local state
        // in between is noticed.
        const rt::Dynamic state = app ? app->getLocalState() : rt::Dynamic();
        const rt::Dynamic check = nodes::held({state, resume()}, [](rt::Args, const std::vector<rt::Dynamic>& h) {
            // A chain of an old local state stays suspended.
            if (isLocalState(h[0])) rt::call(h[1], {});
            return rt::Dynamic();
        });
        AdvApp::addInvokeLater(rt::make<ui::InvokeLater>(check, frames, true));
        return true;
    }
    // A modal step counts down only from a positive duration: a wait of no length holds
    // for one frame, a step that ends on its first frame, and never for good.
    const double length = frames > 0 ? frames : std::numeric_limits<double>::min();
    // numeric_limits<double>::min() is the smallest positive normal double, not the most negative
    // one, so the length passed here is above 0 even for frames of 0.
    rt::make<transition::Wait>(rt::Ref<ui::Container>(container.as<ui::Container>()), length, resume(),
                               getWaitOperate(element).asRef<rt::ArrayObj>());
    return true;
}

rt::Dynamic AdvEventHandler::getWindowUI(const rt::Ref<platform::Xml>& element, const rt::String& attribute) {
    rt::String name = evalString(element, attribute, vars, locals);
    // Applies to a missing attribute and to a script that gives null alike.
    if (name.isNull()) name = rt::String("default");
    return ModHandler::getWindowUI(name);
}

rt::Dynamic AdvEventHandler::makeChoice(const rt::Dynamic& container_, const rt::Dynamic&,
                                        const rt::Ref<platform::Xml>& node, const rt::Ref<rt::ArrayObj>& labels,
                                        const rt::Ref<rt::ArrayObj>& tooltips, const rt::Ref<rt::ArrayObj>& actions,
                                        int32_t width, int32_t count, bool closeable, double halign, double valign,
                                        int32_t) {
    // Read through choiceLayout so that a subclass with its own choice window can take skin,
    // section and columns from the node by the same rules.
    const ChoiceLayout l = choiceLayout(node);
    return rt::Dynamic(rt::make<ui::Choice>(rt::Ref<ui::Container>(container_.as<ui::Container>()), l.skin,
                                            rt::argToString(l.section), labels, tooltips, actions, width, count,
                                            closeable, halign, valign, l.cols));
}

AdvEventHandler::ChoiceLayout AdvEventHandler::choiceLayout(const rt::Ref<platform::Xml>& node) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    // The skin and section are taken as plain text, whereas cols below is evaluated with this
    // chain's variables and locals.
    const rt::Dynamic ui = e.get(rt::String("ui"));
    ChoiceLayout l;
    l.skin = ModHandler::getButtonUI(ui.isString() ? ui.asString() : rt::String("default"));
    l.section = e.get(rt::String("section"));
    l.cols = e.exists(rt::String("cols")) ? evalInt(node, rt::String("cols"), vars, locals) : 1;
    return l;
}

rt::Dynamic AdvEventHandler::createXmlWindow(const rt::Dynamic& container_, const rt::Dynamic& ui,
                                             const rt::Ref<IXml>& xml, const rt::Dynamic& params, bool animate,
                                             const rt::Ref<rt::StringMap>& vars_,
                                             const rt::Ref<script::Locals>& locals_, bool modal) {
    // Passes on the vars_ and locals_ of the call, not this handler's own members, so the caller
    // decides which variables the window's scripts see.
    return rt::Dynamic(rt::make<AdvXMLWindow>(rt::Ref<ui::Container>(container_.as<ui::Container>()), ui, xml, params,
                                              animate, vars_, locals_, modal));
}

// Publishes the class to scripts under fixed names: renaming a C++ method does not change what
// scripts call, but changing a string here does. Virtual methods such as makeChoice are registered
// by member pointer and still reach a subclass's override. The lists in braces supply defaults for
// trailing arguments, so a script may leave out the constructor's last three and the last one of
// evalString.
void AdvEventHandler::reflect(rt::ClassBuilder<AdvEventHandler>& c) {
    using H = AdvEventHandler;
    c.name("com.brellwick.quonda.adv.AdvEventHandler")
        .parent<EventHandler>()
        .ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Ref<rt::StringMap>>(
            {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()})
        .field("container", &H::container)
        .method("invoke", &H::invoke)
        .method("evalShow", &H::evalShow)
        .method("getObject", &H::getObject)
        .method("applyLerp", &H::applyLerp)
        .method("makeChoice", &H::makeChoice)
        .method("showChoice", &H::showChoice)
        .method("handleLerp", &H::handleLerp)
        .method("lerpFromTo", &H::lerpFromTo)
        .method("showWindow", &H::showWindow)
        .method("handleNode", &H::handleNode)
        .method("showSprite", &H::showSprite)
        .method("getWindowUI", &H::getWindowUI)
        .method("buildChoice", &H::buildChoice)
        .method("advanceLerp", &H::advanceLerp)
        .method("getContainer", &H::getContainer)
        .method("showDialogue", &H::showDialogue)
        .method("selectChoice", &H::selectChoice)
        .method("handleChoice", &H::handleChoice)
        .method("checkContinue", &H::checkContinue)
        .method("getWaitOperate", &H::getWaitOperate)
        .method("makeDialogueBox", &H::makeDialogueBox)
        .method("createXmlWindow", &H::createXmlWindow)
        .method("handleTransition", &H::handleTransition)
        .method("createTypedWindow", &H::createTypedWindow)
        .staticMethod("removeOnComplete", &H::removeOnComplete)
        .staticMethod("evalString", &EventHandler::evalString, {rt::Dynamic(false)})
        .staticMethod("evalFrames", &EventHandler::evalFrames)
        .staticMethod("evalFloat", &EventHandler::evalFloat)
        .staticMethod("evalColor", &EventHandler::evalColor)
        .staticMethod("evalInt", &EventHandler::evalInt)
        .staticMethod("empty", &H::empty);
}

}  // namespace quonda::adv
