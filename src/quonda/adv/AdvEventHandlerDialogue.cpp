// Dialogue lines and menus of the game-level event handler.
#include <cmath>
#include <string>
#include <vector>

#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/AdvEventHandler.h"
#include "quonda/adv/DialogueBox.h"
#include "quonda/adv/EventNodeSupport.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/ui/Choice.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Window.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/Function.h"
#include "runtime/IteratorWalk.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Cell.h"
#include "script/Locals.h"
#include "script/Names.h"

namespace quonda::adv {

using data::ModHandler;
using eventscript::IXml;
using eventscript::XmlPath;

namespace {

// Names shared by the steps below: params and value are script locals, while speaker is both an
// attribute read from the element and an entry set in vars while a box is being built.
const rt::String kParams("params");
const rt::String kSpeaker("speaker");
const rt::String kValue("value");

// The script local's value, or null when it is not set.
rt::Dynamic localValue(const rt::Ref<script::Locals>& locals, const rt::String& name) {
    // A handler without a locals table, a name with no cell and a cell holding null all read as
    // null, so callers cannot tell an unset local from one set to null.
    if (!locals) return rt::Dynamic();
    script::Cell* cell = locals->cellOf(script::Names::intern(name.view()));
    return cell ? cell->r : rt::Dynamic();
}

// The number of ticks a menu asks for, within 0 to the options it has: asking for more
// (or fewer than none) would leave a window that cannot be confirmed.
int32_t menuCount(int32_t asked, int32_t options) {
    // With 3 options, an asked count of 2 passes unchanged, 5 becomes 3 and -1 becomes 0. An
    // adjusted count leaves a warning in the trace and the menu still opens.
    if (asked >= 0 && asked <= options) return asked;
    const int32_t count = asked < 0 ? 0 : options;
    common::TraceOutput::trace(rt::Dynamic(rt::String("WARNING: menu count " + std::to_string(asked) +
                                                      " is outside 0 to " + std::to_string(options) + "; " +
                                                      std::to_string(count) + " is used")),
                               rt::Dynamic());
    return count;
}

// The choice window makeChoice made (a game's handler makes its own kind of Choice).
ui::Choice& choiceWindow(const rt::Dynamic& choice) {
    // The cast has to succeed: an object that is no ui::Choice raises the null error here, so
    // whatever makeChoice returns must derive from ui::Choice or be null, and null is tested
    // before this is called.
    return *rt::checkNotNull(choice.as<ui::Choice>());
}

}  // namespace

// Turns the script values into the types the DialogueBox constructor takes. A container value that
// is no ui::Container reaches the box as a null reference instead of failing here.
rt::Dynamic AdvEventHandler::makeDialogueBox(const rt::Dynamic& container_, const rt::Dynamic& ui,
                                             const rt::Dynamic& xml, const rt::Dynamic& text,
                                             const rt::Dynamic& speaker, const rt::Ref<rt::StringMap>& vars_,
                                             const rt::Ref<script::Locals>& locals_, const rt::Dynamic& onClose,
                                             bool animate, bool modal, const rt::Dynamic& params) {
    return rt::Dynamic(rt::make<adv::DialogueBox>(rt::Ref<ui::Container>(container_.as<ui::Container>()), ui,
                                                  xml.asRef<IXml>(), text.asRef<common::mutable_::Mutable>(), speaker,
                                                  vars_, locals_, onClose, animate, modal, params));
}

// Builds the box or boxes of one dialogue element and returns the main one, which handleChoice
// passes on to the menu. The text, the window description and the params record are read once,
// then makeBox runs for each speaker. A modal line hands resume() to the main box as its close
// callback, so the event chain goes on when that box closes; otherwise nothing here resumes the
// chain.
rt::Dynamic AdvEventHandler::showDialogue(const rt::Ref<platform::Xml>& node, bool modal, int32_t layer) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    auto path = rt::make<XmlPath>(node, getCurrentPath());
    // Parsed before makeBox puts a speaker into vars, and the resulting text object is shared by
    // all the boxes of a line with several speakers.
    const rt::Dynamic text = ui::XMLWindow::parseText(rt::Dynamic(path), vars, locals);
    const rt::String windowId = e.exists(rt::String("window")) ? nodes::text(e, "window") : rt::String("dialogue");
    const rt::Dynamic window = ModHandler::getWindow(windowId);
    // One record serves both as the params local during construction and as the params argument of
    // each box, so a change made to it through one box is seen by the others.
    const rt::Dynamic params = nodes::attributeRecord(e);

    // Sets the speaker entry and the params local, builds the box while scripts can read both,
    // takes them back and then puts the box on display. It captures by reference, so it is usable
    // only during this call.
    auto makeBox = [&](const rt::Dynamic& speaker, const rt::Dynamic& onClose, bool boxModal) {
        // Set before the skin is looked up, so the skin's scripts can already read who speaks. It
        // is removed once the box exists, whereas params gets its former value back.
        if (vars) vars->set(kSpeaker, speaker);
        // The skin: the element's own ui, else the one the window description supplies.
        rt::Dynamic ui;
        if (e.exists(rt::String("ui"))) {
            ui = getWindowUI(node, rt::String("ui"));
        } else {
            // The element that actually carries the ui attribute, as the window description
            // reports it. Without a description, or without such an element, the skin named
            // default is used.
            rt::Ref<platform::Xml> holder;
            if (auto* view = window.as<IXml>()) holder = view->getXmlForAttr(rt::String("ui"));
            ui = holder ? getWindowUI(holder, rt::String("ui")) : ModHandler::getWindowUI(rt::String("default"));
        }
        // The running script may have a params local of its own, so its value is kept for the time
        // the box borrows the name.
        const rt::Dynamic saved = localValue(locals, kParams);
        setLocal(kParams, params);
        // An animate attribute on the window description takes precedence over the one on the
        // dialogue element. Only the exact text false turns animation off: a missing attribute, or
        // a text such as 0, leaves it on.
        rt::String animateText;
        if (auto* view = window.as<IXml>(); view && view->exists(rt::String("animate")))
            animateText = view->get(rt::String("animate"));
        else
            animateText = nodes::text(e, "animate");
        const bool animate = animateText.isNull() || animateText.view() != "false";
        rt::Dynamic box;
        // Making the box may throw, and the script's names must be put back on that way out as
        // well. Otherwise later nodes would read this line's params and speaker.
        try {
            box =
                makeDialogueBox(container, ui, window, text, speaker, vars, locals, onClose, animate, boxModal, params);
        } catch (...) {
            setLocal(kParams, saved);
            if (vars) vars->remove(kSpeaker);
            throw;
        }
        setLocal(kParams, saved);
        if (vars) vars->remove(kSpeaker);
        // A null box is handed back as it is, without being added to any display.
        if (box.isNull()) return box;
        // A layer of 0 or more adds the box straight to the container, and it is not displayed if
        // that is no ui::Container. A negative layer means none was chosen: showSprite then places
        // the box by the element's own into and behind attributes.
        if (layer >= 0) {
            if (auto* region = container.as<ui::Container>()) region->addDisplay(box, layer);
        } else {
            showSprite(box, node);
        }
        return box;
    };

    // Several speakers get one box each. For the speakers a, b and c, the boxes of b and c are
    // made first, without a close callback, and the box of a comes last as the main one that is
    // returned.
    if (e.exists(rt::String("speakers"))) {
        // A value that is no array fails the node (reported by handleNode).
        const rt::Dynamic value = execute(node, rt::String("speakers"));
        rt::Ref<rt::ArrayObj> speakers = rt::checkNotNull(value.as<rt::ArrayObj>());
        // A copy, because making a box can run scripts, and one that changed the speakers array
        // would disturb the loop.
        const std::vector<rt::Dynamic> all = speakers->items;
        auto others = rt::makeArray();
        for (size_t i = 1; i < all.size(); ++i) {
            const rt::Dynamic box = makeBox(all[i], rt::Dynamic(), false);
            if (!box.isNull()) others->items.push_back(box);
        }
        rt::Dynamic onClose;
        if (modal) {
            // Closing the main box closes the side boxes and only then resumes the chain. The
            // array and the continuation are held by the callback because it runs long after this
            // call has returned.
            onClose = nodes::held({rt::Dynamic(others), resume()}, [](rt::Args, const std::vector<rt::Dynamic>& h) {
                const std::vector<rt::Dynamic> boxes = h[0].as<rt::ArrayObj>()->items;
                for (const rt::Dynamic& box : boxes)
                    if (auto* window = box.as<ui::Window>()) window->close();
                rt::call(h[1], {});
                return rt::Dynamic();
            });
        }
        // An empty array still gives one box, with a null speaker. The box itself is made
        // non-modal even for a modal line; the waiting comes from the close callback alone.
        return makeBox(all.empty() ? rt::Dynamic() : all.front(), onClose, false);
    }
    // The speaker attribute is run as a script, not taken as plain text; without it the box gets a
    // null speaker.
    const rt::Dynamic speaker = e.exists(kSpeaker) ? execute(node, kSpeaker) : rt::Dynamic();
    return makeBox(speaker, modal ? resume() : rt::Dynamic(), modal);
}

// Runs a choice element: the optional line of dialogue first, then the menu, which receives the
// line's box so that both can close together.
void AdvEventHandler::handleChoice(const rt::Ref<platform::Xml>& node, int32_t layer) {
    rt::Dynamic box;
    if (rt::Ref<platform::Xml> line = nodes::firstChild(*rt::checkNotNull(node.get()), "dialogue")) {
        // The line is shown as non-modal because the menu has to resume the chain. If both did,
        // the chain would go on twice. A line whose condition fails leaves box null, and the menu
        // opens alone.
        if (!line->exists(rt::String("if")) || conditionMet(line)) box = showDialogue(line, false, layer);
    }
    showChoice(buildChoice(node, layer, box), node, layer);
}

// Prepares a menu without displaying it. Labels, tooltips and actions are parallel arrays in which
// one index stands for one option, so each step has to add to or remove from all three together. A
// null result means that the menu ended without a window and that the chain has already been
// resumed, so the caller must not resume it again.
rt::Dynamic AdvEventHandler::buildChoice(const rt::Ref<platform::Xml>& node, int32_t layer,
                                         const rt::Dynamic& dialogue) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    auto labels = rt::makeArray();
    auto tooltips = rt::makeArray();
    auto actions = rt::makeArray();
    const double halign = e.exists(rt::String("halign")) ? evalFloat(node, rt::String("halign"), vars, locals) : 0.5;
    const double valign = e.exists(rt::String("valign")) ? evalFloat(node, rt::String("valign"), vars, locals) : 0.5;
    addChoiceOptions(node, labels, tooltips, actions);
    // The random cut comes before the size test: a menu of 4 options with a select of 1 is down to
    // one option here, which then runs without a window.
    keepRandomOptions(node, labels, tooltips, actions);
    if (labels->items.size() <= 1) return runOnlyOption(labels, actions, dialogue);
    const rt::Dynamic choice = makeChoiceWindow(node, layer, dialogue, labels, tooltips, actions, halign, valign);
    if (choice.isNull()) return choice;
    // Both callbacks are bound before the window is returned, so it is not yet on display while
    // its closing behaviour is incomplete.
    bindChoiceClose(node, choice);
    bindChoiceOnClose(choice, dialogue);
    return choice;
}

// Fills the three arrays from the choice children. A child with a values attribute is a template
// that is repeated for each value its iterator gives; any other child makes at most one option.
void AdvEventHandler::addChoiceOptions(const rt::Ref<platform::Xml>& node, const rt::Ref<rt::ArrayObj>& labels,
                                       const rt::Ref<rt::ArrayObj>& tooltips, const rt::Ref<rt::ArrayObj>& actions) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    const rt::Dynamic self(this);
    auto addOption = [&](const rt::Ref<platform::Xml>& c, const rt::Dynamic& value) {
        // A failed if drops the option before anything is added, which keeps the three arrays the
        // same length.
        if (c->exists(rt::String("if")) && !conditionMet(c)) return;
        labels->items.emplace_back(evalString(c, rt::String("id"), vars, locals));
        // A disabled option keeps its label and tooltip but gets a null action. The placeholder is
        // needed: without it, the actions of later options would move up by one and run under the
        // wrong label.
        if (c->exists(rt::String("enabled")) && !conditionMet(c, rt::String("enabled"))) {
            actions->items.emplace_back();
        } else {
            // The value is held by the action itself, because the value local moves on with the
            // loop and is removed after it. The action puts it back through selectChoice.
            actions->items.push_back(
                nodes::held({self, rt::Dynamic(c), value}, [](rt::Args, const std::vector<rt::Dynamic>& h) {
                    h[0].as<AdvEventHandler>()->selectChoice(h[1].asRef<platform::Xml>(), h[2]);
                    return rt::Dynamic();
                }));
        }
        tooltips->items.emplace_back(evalString(c, rt::String("tooltip"), vars, locals, true));
    };

    const rt::Dynamic choicesList = e.elementsNamed(rt::String("choice"));
    if (auto* choices = choicesList.as<rt::ArrayObj>()) {
        // Conditions and labels run scripts, so the loop works on a copy of the list.
        const std::vector<rt::Dynamic> list = choices->items;
        for (const rt::Dynamic& item : list) {
            rt::Ref<platform::Xml> c = item.asRef<platform::Xml>();
            if (!c->exists(rt::String("values"))) {
                addOption(c, rt::Dynamic());
                continue;
            }
            // A failing script or a value that is no iterator fails the whole menu.
            const rt::Dynamic values = execute(c, rt::String("values"));
            rt::checkNotNull(values.asObject());
            // The iterator is what the choice's values script gives, perhaps its own object.
            rt::IteratorWalk walk(values);
            while (rt::toBool(walk.hasNextAnswer())) {
                const rt::Dynamic value = walk.next();
                // Set before addOption so that the if, id, enabled and tooltip scripts can use it.
                // If the iterator gives 1, 2 and 3 and the condition rejects 2, the menu gains two
                // options, whose actions hold 1 and 3.
                setLocal(kValue, value);
                addOption(c, value);
            }
            // Taken away so that the scripts of the next choice element do not see the last value
            // of this one.
            removeLocal(kValue);
        }
    }
}

// Thins the menu at random down to the select count by removing options, so the survivors keep
// their written order. Disabled options take part in the draw like the others.
void AdvEventHandler::keepRandomOptions(const rt::Ref<platform::Xml>& node, const rt::Ref<rt::ArrayObj>& labels,
                                        const rt::Ref<rt::ArrayObj>& tooltips, const rt::Ref<rt::ArrayObj>& actions) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    if (e.exists(rt::String("select"))) {
        const int32_t keep = evalInt(node, rt::String("select"), vars, locals);
        // A select below 1, or one not smaller than the number of options, leaves the menu whole.
        // With 5 options and a select of 3 the loop runs twice.
        while (keep >= 1 && static_cast<size_t>(keep) < labels->items.size()) {
            const size_t n = labels->items.size();
            // With 5 options and a random number of 0.62, the product is 3.1 and index 3 goes. The
            // clamp below covers a random number of 1, which would give an index one past the end.
            size_t at = static_cast<size_t>(std::floor(AdvApp::random() * static_cast<double>(n)));
            if (at >= n) at = n - 1;
            labels->items.erase(labels->items.begin() + static_cast<std::ptrdiff_t>(at));
            tooltips->items.erase(tooltips->items.begin() + static_cast<std::ptrdiff_t>(at));
            actions->items.erase(actions->items.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
}

// Ends a menu that has no more than one option. A disabled single option has a null action and is
// skipped, but the dialogue is closed and the chain resumed all the same.
rt::Dynamic AdvEventHandler::runOnlyOption(const rt::Ref<rt::ArrayObj>& labels, const rt::Ref<rt::ArrayObj>& actions,
                                           const rt::Dynamic& dialogue) {
    // No window is needed: the only option runs at once. With no option left the chain
    // goes on after the menu rather than waiting for a window that never opens.
    if (!labels->items.empty() && !actions->items.front().isNull()) rt::call(actions->items.front(), {});
    // By name: buildChoice is a script operation, and the dialogue a script hands it may be its own object.
    if (!dialogue.isNull()) nodes::call(dialogue, "doClose", {});
    // Last on purpose: the option has run and the dialogue has been told to close before the chain
    // moves on.
    rt::call(resume(), {});
    return rt::Dynamic();
}

// Reads the window's attributes and has makeChoice build it. When that gives null, the dialogue is
// closed and the chain resumed here, so buildChoice has only to return.
rt::Dynamic AdvEventHandler::makeChoiceWindow(const rt::Ref<platform::Xml>& node, int32_t layer,
                                              const rt::Dynamic& dialogue, const rt::Ref<rt::ArrayObj>& labels,
                                              const rt::Ref<rt::ArrayObj>& tooltips,
                                              const rt::Ref<rt::ArrayObj>& actions, double halign, double valign) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    const int32_t width = e.exists(rt::String("width")) ? evalInt(node, rt::String("width"), vars, locals) : 500;
    const int32_t asked = e.exists(rt::String("count")) ? evalInt(node, rt::String("count"), vars, locals) : 1;
    // Measured against the options still in the array, that is after conditions and the random
    // cut, not against the number written in the element.
    const int32_t count = menuCount(asked, static_cast<int32_t>(labels->items.size()));
    const bool closeable = nodes::textIs(e, "closeable", "true");
    const rt::Dynamic choice = makeChoice(container, dialogue, node, labels, tooltips, actions, width, count, closeable,
                                          halign, valign, layer);
    if (choice.isNull()) {
        // No window class to show the options: the chain must not wait for it.
        // By name: the dialogue buildChoice was handed, as in runOnlyOption.
        if (!dialogue.isNull()) nodes::call(dialogue, "doClose", {});
        rt::call(resume(), {});
        return rt::Dynamic();
    }
    return choice;
}

// Registers what happens when the menu is closed without choosing. The close element then runs
// like a chosen option, with null as its value.
void AdvEventHandler::bindChoiceClose(const rt::Ref<platform::Xml>& node, const rt::Dynamic& choice) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    const rt::Dynamic self(this);
    const rt::Dynamic closesList = e.elementsNamed(rt::String("close"));
    if (auto* closes = closesList.as<rt::ArrayObj>()) {
        const std::vector<rt::Dynamic> list = closes->items;
        for (const rt::Dynamic& item : list) {
            rt::Ref<platform::Xml> c = item.asRef<platform::Xml>();
            if (c->exists(rt::String("if")) && !conditionMet(c)) continue;
            // A window without a function map gets no close action; the search still ends at this
            // element.
            if (rt::Ref<rt::StringMap> functions = choiceWindow(choice).functionMap)
                functions->set(rt::String("__close"),
                               nodes::held({self, rt::Dynamic(c)}, [](rt::Args, const std::vector<rt::Dynamic>& h) {
                                   h[0].as<AdvEventHandler>()->selectChoice(h[1].asRef<platform::Xml>(), rt::Dynamic());
                                   return rt::Dynamic();
                               }));
            // Only the first close element whose condition holds counts. If the first one's if
            // fails and two more would pass, the second is bound and the third is ignored.
            break;
        }
    }
}

// Makes the closing of the menu resume the chain, and ties the dialogue to it when there is one.
void AdvEventHandler::bindChoiceOnClose(const rt::Dynamic& choice, const rt::Dynamic& dialogue) {
    ui::Choice& window = choiceWindow(choice);
    if (!dialogue.isNull()) {
        // By name: the dialogue buildChoice was handed may be a script's own, with its own params.
        const rt::Dynamic params = rt::readMember(dialogue, "params", false);
        // Adds the menu to the dialogue's params under choice, so code that holds the record can
        // reach the window. Params of another kind are left alone.
        if (auto* record = params.as<rt::AnonObj>()) record->set("choice", choice);
        // The dialogue is closed before the chain goes on, so the next node does not start with
        // the old line still open.
        window.onClose = nodes::held({dialogue, resume()}, [](rt::Args, const std::vector<rt::Dynamic>& h) {
            nodes::call(h[0], "close", {});
            rt::call(h[1], {});
            return rt::Dynamic();
        });
    } else {
        window.onClose = resume();
    }
    window.autoSelect = false;
}

void AdvEventHandler::showChoice(const rt::Dynamic& choice, const rt::Ref<platform::Xml>& node, int32_t layer) {
    // buildChoice has already finished the menu and resumed the chain, so there is nothing to
    // display.
    if (choice.isNull()) return;
    if (layer < 0) {
        showSprite(choice, node);
    } else if (auto* region = container.as<ui::Container>()) {
        region->addDisplay(choice, layer);
    }
}

// Enters the children of the chosen element. The value local is set by a callback handed to
// enterChild, since the local that existed while the menu was built has been removed by now.
void AdvEventHandler::selectChoice(const rt::Ref<platform::Xml>& element, const rt::Dynamic& value) {
    enterChild(element, getCurrentPath(),
               nodes::held({rt::Dynamic(this), value}, [](rt::Args, const std::vector<rt::Dynamic>& h) {
                   h[0].as<AdvEventHandler>()->setLocal(kValue, h[1]);
                   return rt::Dynamic();
               }));
}

}  // namespace quonda::adv
