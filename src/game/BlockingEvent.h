#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"

namespace script {
class Locals;
}

namespace quonda::eventscript {
class EventHandler;
class XmlPath;
}  // namespace quonda::eventscript

namespace game {

// A piece of event script that runs alone on one player's game screen: the screen queues
// it, starts it when it reaches the head, and the event tells the screen (onEnd) and then
// the chain that queued it (onComplete) when its children have run. Its handler shares the
// caller's variables and its very map of locals, so what the event sets the caller sees.
// Main thread only.
class BlockingEvent : public rt::RefObj {
    RT_CLASS(BlockingEvent)
public:
    rt::Ref<quonda::eventscript::EventHandler> handler;
    rt::Dynamic onComplete;  // function (): the suspended chain's handleNext
    rt::Dynamic onEnd;       // function (event): the screen's finishBlockingEvent

    // The handler comes from the application's handler factory and runs the element
    // children of xml on the container.
    BlockingEvent(const rt::Dynamic& container, const rt::Ref<quonda::eventscript::XmlPath>& xml,
                  rt::Dynamic onComplete, const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);

    // Stores onEnd (null keeps the one already set) and starts the handler.
    void start(const rt::Dynamic& onEnd = rt::Dynamic());
    // Called by the handler when it runs out of nodes.
    void finish();
};

}  // namespace game
