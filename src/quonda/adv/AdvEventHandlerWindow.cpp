// Windows that event scripts open: layout windows, inline layouts, count windows and prompts.
#include <vector>

#include "platform/Xml.h"
#include "quonda/adv/AdvEventHandler.h"
#include "quonda/adv/EventNodeSupport.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Pair.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/CountWindow.h"
#include "quonda/ui/Prompt.h"
#include "quonda/ui/Window.h"
#include "quonda/ui/XMLWindow.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::adv {

using data::ModHandler;
using eventscript::IXml;
using eventscript::XmlPath;

namespace {

// Script variable through which a window's scripts reach the callback that showWindow makes;
// setting and removing must use the same key.
const rt::String kEnterChild("enterChild");

// The region a window of this handler opens in, or null.
rt::Ref<ui::Container> windowRegion(const rt::Dynamic& container) {
    return rt::Ref<ui::Container>(container.as<ui::Container>());
}

rt::Dynamic skinNamed(const rt::String& name) {
    return ModHandler::getWindowUI(name.isNull() ? rt::String("default") : name);
}

}  // namespace

// Builds a window, either by type or from a layout, and shows it. True tells the caller to wait,
// because the onClose set here resumes the chain; false lets the chain go on at once, whether the
// window was shown or not.
bool AdvEventHandler::showWindow(const rt::Ref<platform::Xml>& node) {
    const platform::Xml& e = *rt::checkNotNull(node.get());
    // Each call enters the element's children once more; with a name, sets that local first.
    const rt::Dynamic enter = nodes::held(
        {rt::Dynamic(this), rt::Dynamic(node)},
        [](rt::Args a, const std::vector<rt::Dynamic>& h) {
            auto* self = h[0].as<AdvEventHandler>();
            const rt::Dynamic name = rt::argOr(a, 0);
            if (!name.isNull()) self->setLocal(rt::toText(name), rt::argOr(a, 1));
            self->enterChild(h[1].asRef<platform::Xml>());
            return rt::Dynamic();
        },
        -1);
    // Set before the window is built, since the build receives the same vars and its scripts may
    // look the callback up. The failed, the waiting and the non-waiting outcome below each remove
    // it again.
    if (vars) vars->set(kEnterChild, enter);
    // The attribute is evaluated as an expression. A missing one means modal, and only a result
    // equal to false turns that off.
    const bool modal =
        !e.exists(rt::String("modal")) || !rt::dynamicEquals(execute(node, rt::String("modal")), rt::Dynamic(false));

    rt::Dynamic window;
    // An id takes precedence over the type: an element with both an id and type="count" still
    // opens the layout with that id.
    if (!e.exists(rt::String("id")) && !nodes::textIs(e, "type", "xml")) {
        window = createTypedWindow(nodes::text(e, "type"), node, modal);
    } else {
        const rt::Dynamic params = nodes::attributeRecord(e);
        rt::Ref<IXml> layout;
        if (e.exists(rt::String("id")))
            layout = ModHandler::getWindow(evalString(node, rt::String("id"), vars, locals)).asRef<IXml>();
        else
            layout = rt::make<XmlPath>(node, getCurrentPath());
        // A window already opening or open in this region stays the one: its own scripts
        // that open it again would recurse, or stack windows without end.
        if (layout && ui::XMLWindow::openingOrOpen(container.asObject(), layout.get())) layout = nullptr;
        // A null layout leaves the window null, which ends in the failure branch below, so the
        // chain continues instead of waiting for a window that was not made.
        if (layout) {
            rt::Dynamic ui;
            // The skin comes from the element first, then from the layout, then from the default.
            if (e.exists(rt::String("ui"))) {
                ui = getWindowUI(node, rt::String("ui"));
            } else if (rt::Ref<platform::Xml> holder = layout->getXmlForAttr(rt::String("ui"))) {
                ui = getWindowUI(holder, rt::String("ui"));
            } else {
                ui = skinNamed(rt::String());
            }
            // The element's text overrides the layout's: animate="true" here wins over "false" in
            // the layout. If both lack it the window animates.
            const rt::String animateText =
                e.exists(rt::String("animate")) ? nodes::text(e, "animate") : layout->get(rt::String("animate"));
            const bool animate = animateText.isNull() || animateText.view() != "false";
            window = createXmlWindow(container, ui, layout, params, animate, vars, locals, modal);
        }
    }
    // A window whose build failed (reported) is not shown.
    if (auto* built = window.as<ui::XMLWindow>(); window.isNull() || (built && built->failedToBuild())) {
        if (vars) vars->remove(kEnterChild);
        return false;
    }
    const rt::String var = nodes::text(e, "var");
    // Stored before the window is shown, so whatever showing it runs can already find it under
    // this name.
    if (!var.isNull() && vars) vars->set(var, window);
    showSprite(window, node);
    // A window that is not modal does not hold the chain, whatever its wait attribute says.
    if (modal && !nodes::textIs(e, "wait", "false")) {
        rt::checkNotNull(window.as<ui::Window>())->onClose =
            nodes::held({rt::Dynamic(this), resume()}, [](rt::Args, const std::vector<rt::Dynamic>& h) {
                auto* self = h[0].as<AdvEventHandler>();
                // Removed before the chain resumes. The next event may open another window that
                // sets its own callback under this key, and a removal afterwards would wipe that
                // one.
                if (self->vars) self->vars->remove(kEnterChild);
                rt::call(h[1], {});
                return rt::Dynamic();
            });
        return true;
    }
    // The chain runs on while the window may still be open, so its scripts can look the callback
    // up only during the build and the showing.
    if (vars) vars->remove(kEnterChild);
    return false;
}

// Makes the count and prompt windows. The result is null for a missing or unknown type and for a
// prompt without a message, which showWindow treats as a window that was not shown.
rt::Dynamic AdvEventHandler::createTypedWindow(const rt::String& type, const rt::Ref<platform::Xml>& xml, bool) {
    if (type.isNull()) return rt::Dynamic();
    const platform::Xml& e = *rt::checkNotNull(xml.get());
    if (type.view() == "count") {
        auto costs = rt::makeArray();
        const rt::Dynamic childrenList = e.elementsNamed(rt::String("cost"));
        if (auto* children = childrenList.as<rt::ArrayObj>()) {
            // A copy, because evaluating the costs can run script code that touches the child
            // list.
            const std::vector<rt::Dynamic> list = children->items;
            for (const rt::Dynamic& item : list) {
                rt::Ref<platform::Xml> c = item.asRef<platform::Xml>();
                costs->items.emplace_back(
                    rt::make<common::Pair>(rt::Dynamic(evalString(c, rt::String("tile"), vars, locals)),
                                           rt::Dynamic(evalInt(c, rt::String("count"), vars, locals))));
            }
        }
        // Zeroed first, so a window that closes without reporting a result leaves 0 and not the
        // number of an earlier count window. The cost expressions above still see the old value,
        // while ui, title and max below see 0.
        setLocal(rt::String("count"), rt::Dynamic(0));
        const rt::Dynamic ui = skinNamed(evalString(xml, rt::String("ui"), vars, locals));
        const rt::Dynamic title =
            common::Lang::getTextFromTitle(evalString(xml, rt::String("title"), vars, locals), rt::Dynamic());
        // Writes the reported number to the local: a result of 3 makes count 3 for the events that
        // follow.
        const rt::Dynamic result = nodes::held(
            {rt::Dynamic(this)},
            [](rt::Args a, const std::vector<rt::Dynamic>& h) {
                h[0].as<AdvEventHandler>()->setLocal(rt::String("count"), rt::argOr(a, 0));
                return rt::Dynamic();
            },
            1);
        return rt::Dynamic(rt::make<ui::CountWindow>(windowRegion(container), ui, title,
                                                     evalInt(xml, rt::String("max"), vars, locals), result, costs));
    }
    if (type.view() == "prompt") {
        // Both alignments are expressions, and each falls back to 0.5 on its own when its
        // attribute is missing.
        const double halign = e.exists(rt::String("halign")) ? evalFloat(xml, rt::String("halign"), vars, locals) : 0.5;
        const double valign = e.exists(rt::String("valign")) ? evalFloat(xml, rt::String("valign"), vars, locals) : 0.5;
        // eval is computed and wins over message, which is taken as plain text. Either result is
        // then looked up as a title reference.
        const rt::String reference = e.exists(rt::String("eval")) ? evalString(xml, rt::String("eval"), vars, locals)
                                                                  : nodes::text(e, "message");
        const rt::Dynamic message = common::Lang::getTextFromTitle(reference, rt::Dynamic());
        if (message.isNull()) return rt::Dynamic();
        // Holds the handler and the element, because the answer comes after this method has
        // returned.
        const rt::Dynamic enter = nodes::held(
            {rt::Dynamic(this), rt::Dynamic(xml)},
            [](rt::Args, const std::vector<rt::Dynamic>& h) {
                h[0].as<AdvEventHandler>()->enterChild(h[1].asRef<platform::Xml>());
                return rt::Dynamic();
            },
            -1);
        rt::Dynamic yes;
        rt::Dynamic no;
        // The element's children belong to one answer. With on="no" they run for no, and also for
        // cancelling, since the same function is passed for both; yes then gets a function that
        // enters nothing. Otherwise they run for yes, and no stays null.
        if (nodes::textIs(e, "on", "no")) {
            yes = rt::makeFunction(
                [](rt::Args) {
                    empty();
                    return rt::Dynamic();
                },
                -1);
            no = enter;
        } else {
            yes = enter;
        }
        // No close button; cancelling answers no; the no button starts focused.
        return rt::Dynamic(rt::make<ui::Prompt>(windowRegion(container), message, yes, no, false, no, halign, valign, true,
                                                rt::Dynamic(), rt::Dynamic()));
    }
    return rt::Dynamic();
}

}  // namespace quonda::adv
