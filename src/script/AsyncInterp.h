#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/ArrayObj.h"
#include "script/Interp.h"

namespace script {

// An interpreter that spreads one script over frames: the statements of blocks and the
// passes of while and for loops reached at the top of the script become steps, and each
// "enterFrame" runs steps until its time slice is used up. Everything inside one step
// (an expression, an if, a call, one whole loop pass) runs at once.
//
// The work still to do is a stack of step functions in `queue`; the run ends when it runs
// empty, when a return reaches the top, or when a step fails, and then calls onComplete with
// the interpreter's returnValue.
class AsyncInterp : public Interp {
    RT_CLASS(AsyncInterp)
public:
    // The time a frame may spend on steps, in seconds of real time.
    static constexpr double kSlice = 0.005;

    explicit AsyncInterp(rt::Ref<rt::StringMap> variables = nullptr);

    rt::Ref<rt::ArrayObj> queue;  // null until the first run
    rt::Dynamic onComplete;

    // The marker of a step that is not finished and must be called again.
    static const rt::Dynamic& SKeep();
    static bool isKeep(const rt::Dynamic& v) noexcept;

    // Starts a run of e at the next "enterFrame" of the running application.
    void executeAsync(const ExprPtr& e, rt::Dynamic onComplete);
    // The frame step: true while work remains.
    bool handleAsync(double frameAmount);
    // Runs e at once, or schedules it when it is a block or a loop.
    rt::Dynamic handleExpr(const Node* e);
    // A fresh cell under the name, outside the declaration log.
    void setLocal(const rt::String& name, rt::Dynamic value);

    // The clock the slice is measured with: a monotonic real clock in every mode, since the
    // platform's time stands still within a frame of a headless run, and a slice measured on
    // it would never end. Scripts never read it, so where the slices fall changes nothing a
    // script computes. Tests put a fake one in.
    using Clock = double (*)();
    static void setClock(Clock clock);
    static double now();

    // By-name forms, on trees in script form.
    void executeAsyncValue(const rt::Dynamic& e, const rt::Dynamic& onComplete);
    rt::Dynamic handleExprValue(const rt::Dynamic& e);

    // Puts a step function on the queue.
    void push(rt::Dynamic step);

    // Whether a run of this interpreter ended past its budget. The budget counts the script
    // time of every run it made, each frame's slice a synchronous run of its own, the real
    // time since the run began, and what the run's memory grew by since then.
    bool ranPastBudget() const noexcept { return overran_; }

private:
    // The steps of one frame: true while work remains, false when the run has ended.
    bool stepSlice();
    // The text of the error being handled, naming the script of the run (a generation that
    // ran past its budget must say which script did); call it from a handler.
    std::string namedFailure() const;

    std::shared_ptr<NodeTree> run_;  // the tree of the run in progress
    double spent_ = 0;               // seconds of script time of the slices so far
    double began_ = 0;               // when the first run began, on the slice's clock
    int64_t memoryBase_ = 0;         // what the thread's script memory held then
    bool begun_ = false;
    bool overran_ = false;
};

}  // namespace script
