#include "quonda/adv/ChainResume.h"

#include <string>

#include "quonda/common/TraceOutput.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/Tracer.h"

namespace quonda::adv {

using eventscript::EventHandler;

ChainResume::ChainResume(rt::Ref<EventHandler> handler, std::string_view node)
    : handler_(rt::Dynamic(handler)), node_(rt::String(node)) {}

rt::Dynamic ChainResume::call(rt::Args) {
    if (state_ == State::Done) {
        common::TraceOutput::trace(
            rt::Dynamic(rt::String("WARNING: the chain of a " + node_.str() + " node was resumed again; ignored")),
            rt::Dynamic());
        return rt::Dynamic();
    }
    const State was = state_;
    state_ = State::Done;
    if (was == State::Running) return rt::Dynamic();  // the node sees it as it returns
    // The handler may drop the last other reference to this callback.
    const rt::Dynamic keep = handler_;
    if (auto* h = keep.as<EventHandler>()) h->handleNext();
    return rt::Dynamic();
}

bool ChainResume::settle(bool suspends) {
    if (state_ != State::Running) return false;
    // A node that goes on by itself hands the chain to nobody: a late call must not resume it.
    state_ = suspends ? State::Waiting : State::Done;
    return suspends;
}

void ChainResume::traverse(rt::Tracer& t) {
    rt::traceValue(t, handler_);
}

void ChainResume::clearReferences() {
    handler_ = rt::Dynamic();
}

}  // namespace quonda::adv
