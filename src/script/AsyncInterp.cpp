#include "script/AsyncInterp.h"

#include <algorithm>
#include <chrono>

#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/AsyncHandlers.h"
#include "script/ErrorObj.h"
#include "script/InterpHost.h"
#include "script/ScriptBudget.h"
#include "script/TreeReader.h"

namespace script {

namespace {

double realSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

AsyncInterp::Clock clockSlot = &realSeconds;

const rt::Dynamic& keepMarker() {
    static const rt::Dynamic* marker = [] {
        auto m = rt::make<rt::AnonObj>();
        m->set("__STOP", rt::Dynamic("keep"));
        return new rt::Dynamic(std::move(m));  // compared by identity for the whole run
    }();
    return *marker;
}

rt::Dynamic failureText() {
    try {
        throw;
    } catch (const rt::ScriptException& e) {
        return rt::Dynamic(rt::toText(e.value()));
    } catch (const Error& e) {
        return rt::Dynamic(e.toString());
    } catch (const std::exception& e) {
        return rt::Dynamic(e.what());
    }
}

}  // namespace

std::string AsyncInterp::namedFailure() const {
    std::string text = rt::toText(failureText()).str();
    // An error of the interpreter's own names the script and line; one raised between the
    // steps (the real time) or in native code (a refused growth) is given the script's name.
    const Expr* top = run_ && run_->root() ? run_->root()->src : nullptr;
    const std::string_view origin = top ? top->originName() : std::string_view();
    if (!origin.empty() && text.compare(0, origin.size(), origin) != 0) text = std::string(origin) + ": " + text;
    return text;
}

AsyncInterp::AsyncInterp(rt::Ref<rt::StringMap> vars) : Interp(std::move(vars)) {}

const rt::Dynamic& AsyncInterp::SKeep() {
    return keepMarker();
}

bool AsyncInterp::isKeep(const rt::Dynamic& v) noexcept {
    return v.isObject() && v.asObject() == keepMarker().asObject();
}

void AsyncInterp::setClock(Clock clock) {
    clockSlot = clock ? clock : &realSeconds;
}

double AsyncInterp::now() {
    return clockSlot();
}

void AsyncInterp::push(rt::Dynamic step) {
    if (!queue) queue = rt::makeArray();
    queue->items.push_back(std::move(step));
}

void AsyncInterp::executeAsync(const ExprPtr& e, rt::Dynamic complete) {
    onComplete = std::move(complete);
    queue = rt::makeArray();
    run_ = e ? NodeTree::of(e) : nullptr;
    // Like the script time, the real time and the memory count from the first run.
    if (!begun_) {
        begun_ = true;
        began_ = now();
        memoryBase_ = rt::ScriptMemory::held();
    }
    // The first step runs the whole script; it holds the interpreter weakly, since the
    // queue it sits in belongs to the interpreter.
    std::weak_ptr<Interp*> self = selfHandle();
    std::shared_ptr<NodeTree> tree = run_;
    push(rt::makeFunction(
        [self, tree](rt::Args) {
            auto handle = self.lock();
            if (!handle || !*handle) rt::nullObjectReference();
            auto* async = static_cast<AsyncInterp*>(*handle);
            return async->handleExpr(tree ? tree->root() : nullptr);
        },
        0));
    InterpHost::addFrameListener(rt::bindMethod(this, &AsyncInterp::handleAsync));
}

bool AsyncInterp::handleAsync(double) {
    rt::Ref<AsyncInterp> keep(this);  // onComplete may drop the last other reference
    if (stepSlice()) return true;
    if (queue) queue->items.clear();
    run_ = nullptr;
    if (!onComplete.isNull()) rt::call(onComplete, {returnValue});
    return false;
}

bool AsyncInterp::stepSlice() {
    const double start = now();
    // The slice is a run of its own budget, what is left of the whole run's at most; the
    // completion runs after it, outside.
    const double left = ScriptBudget::slicedLimit() - spent_;
    const ScriptBudget::Run budget(std::min(ScriptBudget::synchronousLimit(), left),
                                   left < ScriptBudget::synchronousLimit() ? ScriptBudget::slicedLimit() : 0,
                                   memoryBase_);
    struct Account {
        AsyncInterp& run;
        double start;
        ~Account() { run.spent_ += std::max(0.0, now() - start); }
    } account{*this, start};
    try {
        if (start - began_ > ScriptBudget::slicedLimit() * ScriptBudget::kSlicedWallFactor) {
            overran_ = true;
            rt::throwError(ScriptBudget::wallMessage());
        }
        while (queue && !queue->items.empty()) {
            // A step runs no loop of its own (a pass is the next step), so the budget is
            // read here too, before each one.
            if (ScriptBudget::overrun()) error(ErrorDef::custom(ScriptBudget::message()));
            rt::Dynamic step = queue->items.back();
            rt::Dynamic r = rt::call(step, rt::Args());
            pinCurrent();
            if (!isKeep(r) && queue) {
                // Searched, not popped: the step may have pushed continuations above itself.
                auto& items = queue->items;
                auto at = std::find_if(items.begin(), items.end(),
                                       [&](const rt::Dynamic& x) { return rt::dynamicEquals(x, step); });
                if (at != items.end()) items.erase(at);
            }
            if (isReturn(r)) break;
            if (isBreak(r)) rt::throwError("Invalid break");
            if (isContinue(r)) rt::throwError("Invalid continue");
            if (now() > start + kSlice) return true;
        }
    } catch (const std::exception&) {
        overran_ = overran_ || ScriptBudget::spent();
        const std::string text = overran_ ? namedFailure() : rt::toText(failureText()).str();
        InterpHost::printError(rt::Dynamic("Script Error: " + text));
    }
    return false;
}

rt::Dynamic AsyncInterp::handleExpr(const Node* e) {
    if (!e) return rt::Dynamic();
    rt::Ref<AsyncInterp> self(this);
    switch (e->op) {
    case NodeOp::Block:
        if (!e->list.empty()) {
            std::vector<const Node*> exprs(e->list.begin(), e->list.end());
            push(rt::bindMethod(rt::make<BlockHandler>(std::move(exprs), self), &BlockHandler::handleNext));
        }
        return rt::Dynamic();
    case NodeOp::While:
        push(rt::bindMethod(rt::make<WhileHandler>(e->a, e->b, self), &WhileHandler::handleNext));
        return rt::Dynamic();
    case NodeOp::For:
        push(rt::bindMethod(rt::make<ForHandler>(e->name, e->a, e->b, self), &ForHandler::handleNext));
        return rt::Dynamic();
    default: return expr(e);
    }
}

void AsyncInterp::setLocal(const rt::String& name, rt::Dynamic value) {
    locals->declare(Names::intern(name.view()), std::move(value));
}

void AsyncInterp::executeAsyncValue(const rt::Dynamic& e, const rt::Dynamic& complete) {
    executeAsync(TreeReader::expr(e), complete);
}

rt::Dynamic AsyncInterp::handleExprValue(const rt::Dynamic& e) {
    std::shared_ptr<NodeTree> tree = prepare(e);
    if (!tree) return rt::Dynamic();
    rt::Dynamic v = handleExpr(tree->root());
    pinCurrent();
    return v;
}

namespace {
rt::Dynamic getSKeep() {
    return AsyncInterp::SKeep();
}
}  // namespace

void AsyncInterp::reflect(rt::ClassBuilder<AsyncInterp>& c) {
    c.name("script.AsyncInterp")
        .parent<Interp>()
        .ctor<rt::Ref<rt::StringMap>>()
        .emptyFactory([] { return rt::make<AsyncInterp>(); })
        .field("queue", &AsyncInterp::queue)
        .functionField("onComplete", &AsyncInterp::onComplete)
        .method("executeAsync", &AsyncInterp::executeAsyncValue)
        .method("handleExpr", &AsyncInterp::handleExprValue)
        .method("setLocal", &AsyncInterp::setLocal)
        .method("__handleAsync", &AsyncInterp::handleAsync)
        .staticProperty("SKeep", &getSKeep);
}

}  // namespace script
