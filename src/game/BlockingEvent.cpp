/*
 * Runs a piece of event script through a handler and passes its end on to two callbacks. The
 * constructor has the application build the handler over the element children of the XML node,
 * with finish bound as its completion callback. Once start has set the handler going, finish calls
 * onEnd and then onComplete.
 */
#include "game/BlockingEvent.h"

#include "platform/MainThread.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/eventscript/ENode.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "script/Locals.h"

namespace game {

BlockingEvent::BlockingEvent(const rt::Dynamic& container, const rt::Ref<quonda::eventscript::XmlPath>& xml,
                             rt::Dynamic onComplete_, const rt::Ref<rt::StringMap>& vars,
                             const rt::Ref<script::Locals>& locals)
    : onComplete(std::move(onComplete_)) {
    // These checks stand before the first use of app, xml and its node, so keep them ahead of the
    // ENode below.
    rt::Ref<quonda::adv::AdvApp> app = quonda::adv::AdvApp::getInstance();
    rt::checkNotNull(app.get());
    rt::checkNotNull(xml.get());
    rt::checkNotNull(xml->xml.get());
    const rt::Dynamic nodes(rt::make<quonda::eventscript::ENode>(
        quonda::eventscript::XmlPath::iterate(xml->xml->elements()), xml->path, rt::Dynamic()));
    handler = app->createHandler(container, nodes, rt::Dynamic(), rt::bindMethod(this, &BlockingEvent::finish), vars);
    rt::checkNotNull(handler.get());
    // The caller's own map, not a copy: locals set inside reach the calling chain.
    if (locals) handler->locals = locals;
}

void BlockingEvent::start(const rt::Dynamic& onEnd_) {
    QUONDA_MAIN_THREAD();
    // A screen may set onEnd first and start without one.
    if (!onEnd_.isNull()) onEnd = onEnd_;
    // onEnd has to be stored by now, since a handler with no nodes to run could reach finish from
    // inside this call.
    handler->start();
}

// Either callback may be null and is then skipped; onEnd receives this event, onComplete nothing.
void BlockingEvent::finish() {
    if (!onEnd.isNull()) rt::call(onEnd, {rt::Dynamic(rt::Ref<BlockingEvent>(this))});
    if (!onComplete.isNull()) rt::call(onComplete, {});
}

// The ctor type list follows the constructor's parameters in order; change both together.
void BlockingEvent::reflect(rt::ClassBuilder<BlockingEvent>& c) {
    c.name("BlockingEvent")
        .ctor<rt::Dynamic, rt::Ref<quonda::eventscript::XmlPath>, rt::Dynamic, rt::Ref<rt::StringMap>,
              rt::Ref<script::Locals>>()
        .field("handler", &BlockingEvent::handler)
        .field("onComplete", &BlockingEvent::onComplete)
        .field("onEnd", &BlockingEvent::onEnd)
        .method("start", &BlockingEvent::start)
        .method("finish", &BlockingEvent::finish);
}

}  // namespace game
