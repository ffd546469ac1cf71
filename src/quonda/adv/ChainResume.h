#pragma once

#include <string_view>

#include "runtime/Function.h"
#include "runtime/String.h"

namespace quonda::eventscript {
class EventHandler;
}

namespace quonda::adv {

// The one callback that resumes a chain suspended by one node. It resumes at most once: a
// further call prints a warning naming the node and runs nothing. A call that arrives while
// the node is still running only marks it done, and the node then lets the runner go on
// (settle answers false), so a node that finishes at once never nests the runner inside
// itself. Main thread only.
class ChainResume final : public rt::Function {
public:
    ChainResume(rt::Ref<eventscript::EventHandler> handler, std::string_view node);

    rt::Dynamic call(rt::Args args) override;
    // Called once as the node returns, with whether it meant to suspend the chain: whether
    // the chain now waits for this callback.
    bool settle(bool suspends);
    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    enum class State { Running, Waiting, Done };
    rt::Dynamic handler_;  // an EventHandler
    rt::String node_;
    State state_ = State::Running;
};

}  // namespace quonda::adv
