#include "script/Interp.h"

#include <atomic>
#include <cmath>

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/HandledStack.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"
#include "script/ArgList.h"
#include "script/ErrorObj.h"
#include "script/InterpClasses.h"
#include "script/InterpHost.h"
#include "script/ScriptFunction.h"
#include "script/StackLimit.h"

namespace script {

namespace {

struct InterpStatics {
    rt::Dynamic markers[3];
    rt::Dynamic accessVar;
    rt::Dynamic defaultAccessVar;
    // The last native hook that declared its effect, and the class it changes.
    rt::Dynamic nativeAccessVar;
    const rt::ClassInfo* nativeChanges = nullptr;
};

rt::Dynamic makeStopMarker(const char* text) {
    auto m = rt::make<rt::AnonObj>();
    m->set("__STOP", rt::Dynamic(text));
    return rt::Dynamic(std::move(m));
}

}  // namespace

// Fills the interpreter's table of small values.
struct InterpStaticsAccess {
    static void makeSmallValues() {
        auto* at = reinterpret_cast<rt::Dynamic*>(Interp::smallValues_);
        for (size_t i = 0; i < Interp::kSmallInts; ++i) new (at + i) rt::Dynamic(static_cast<int32_t>(i) - 1);
        new (at + Interp::kSmallInts) rt::Dynamic(false);
        new (at + Interp::kSmallInts + 1) rt::Dynamic(true);
    }
};

namespace {

InterpStatics& interpStatics() {
    // Created once and never destroyed: values of scripts still running at exit may
    // compare against them.
    static InterpStatics* s = [] {
        InterpStaticsAccess::makeSmallValues();
        auto* p = new InterpStatics();
        p->markers[0] = makeStopMarker("break");
        p->markers[1] = makeStopMarker("continue");
        p->markers[2] = makeStopMarker("return");
        p->defaultAccessVar = rt::makeFunction([](rt::Args a) { return a.empty() ? rt::Dynamic() : a[0]; }, 1);
        p->accessVar = p->defaultAccessVar;
        return p;
    }();
    return *s;
}

// The active interpreter of this thread, whose call stack traces print.
thread_local Interp* activeInterp = nullptr;

// The trace function of a fresh variables map.
rt::Dynamic makeTraceFunction(std::shared_ptr<Interp*> self) {
    // Holds the interpreter weakly: the map lives in the interpreter, and a strong link
    // would make every fresh interpreter a cycle for the collector. The map may outlive
    // the interpreter; positions then read as a script's without a node.
    return rt::makeFunction([self](rt::Args a) {
        rt::Dynamic pos;
        if (*self) {
            pos = (*self)->posInfos();
        } else {
            auto p = rt::make<rt::AnonObj>();
            p->set("fileName", rt::Dynamic("script"));
            p->set("lineNumber", rt::Dynamic(0));
            pos = rt::Dynamic(std::move(p));
        }
        rt::Dynamic first = a.empty() ? rt::Dynamic() : a[0];
        if (a.size() > 1) {
            auto rest = rt::makeArray(std::vector<rt::Dynamic>(a.begin() + 1, a.end()));
            pos.as<rt::AnonObj>()->set("customParams", rt::Dynamic(std::move(rest)));
        }
        InterpHost::trace(rt::Dynamic(rt::toText(first)), pos);
        return rt::Dynamic();
    });
}

}  // namespace

std::vector<std::string> InterpHost::callStack() {
    return activeInterp ? activeInterp->callStack() : std::vector<std::string>();
}

void InterpHost::raise(const std::string& message) {
    if (activeInterp) activeInterp->error(ErrorDef::custom(message));
    rt::throwError(message);
}

// ---- statics -------------------------------------------------------------------------------

void Interp::ensureStatics() {
    InterpStatics& s = interpStatics();
    if (!breakPtr_) {
        registerInterpClasses();
        breakPtr_ = s.markers[0].asObject();
        continuePtr_ = s.markers[1].asObject();
        returnPtr_ = s.markers[2].asObject();
    }
}

const rt::Dynamic& Interp::SBreak() {
    return interpStatics().markers[0];
}
const rt::Dynamic& Interp::SContinue() {
    return interpStatics().markers[1];
}
const rt::Dynamic& Interp::SReturn() {
    return interpStatics().markers[2];
}

void Interp::setMarker(int which, rt::Dynamic value) {
    ensureStatics();
    InterpStatics& s = interpStatics();
    s.markers[which] = std::move(value);
    breakPtr_ = s.markers[0].asObject();
    continuePtr_ = s.markers[1].asObject();
    returnPtr_ = s.markers[2].asObject();
}

rt::Dynamic Interp::getAccessVar() {
    return interpStatics().accessVar;
}

void Interp::setAccessVar(rt::Dynamic hook) {
    InterpStatics& s = interpStatics();
    // Null puts the identity back: with no hook at all no member could be read.
    s.accessVar = hook.isNull() ? s.defaultAccessVar : std::move(hook);
    accessVarIsDefault_ = s.accessVar.asObject() == s.defaultAccessVar.asObject();
    // A script that saved the native hook and puts it back gets its shortcuts back too.
    const bool native = !accessVarIsDefault_ && s.accessVar.asObject() == s.nativeAccessVar.asObject();
    accessVarChanges_ = native ? s.nativeChanges : nullptr;
    accessVarKnown_ = accessVarIsDefault_ || native;
}

void Interp::setNativeAccessVar(rt::Dynamic hook, const rt::ClassInfo& changes) {
    InterpStatics& s = interpStatics();
    s.nativeAccessVar = hook;
    s.nativeChanges = &changes;
    setAccessVar(std::move(hook));
}

bool Interp::accessVarMayChange(rt::RefObj& o) noexcept {
    if (const rt::ClassInfo* own = o.classInfo()) return own->isSubclassOf(accessVarChanges_);
    // Built-in kinds (functions, arrays, anonymous objects) are of no class; any other object
    // without a class record may still be of the declared class in C++, which only the hook
    // can tell.
    return o.valueKind() == rt::ValueKind::Instance;
}

rt::Dynamic Interp::callAccessVar(rt::Dynamic v) {
    rt::Dynamic hook = interpStatics().accessVar;
    return rt::call(hook, {v});
}

// ---- construction --------------------------------------------------------------------------

Interp::Interp(rt::Ref<rt::StringMap> vars) : self_(std::make_shared<Interp*>(this)), stackLimit_(StackLimit::limit()) {
    ensureStatics();
    locals = rt::make<Locals>();
    if (vars) {
        variables = std::move(vars);
    } else {
        variables = rt::make<rt::StringMap>();
        variables->set(rt::String("null"), rt::Dynamic());
        variables->set(rt::String("true"), rt::Dynamic(true));
        variables->set(rt::String("false"), rt::Dynamic(false));
        variables->set(rt::String("trace"), makeTraceFunction(self_));
    }
    initOps();
}

Interp::~Interp() {
    *self_ = nullptr;
}

// returnValue and depth are reflected fields, which the collector walks itself.
void Interp::traverse(rt::Tracer& t) {
    t(variables);
    t(locals);
    for (rt::Ref<Locals>& l : spareLocals_) t(l);
    for (rt::Dynamic& c : spareCells_) t(c);
    t(returnMarker_);
    for (Declared& d : declared) t(d.old);
    for (OpEntry& e : ops_) t(e.fn);
    for (rt::Dynamic& v : builtinOpValues_) t(v);
    for (auto& e : extraOps_) t(e.second.fn);
}

void Interp::clearReferences() {
    std::vector<Declared> gone;
    gone.swap(declared);
    returnValue = rt::Dynamic();
    for (OpEntry& e : ops_) e.fn = rt::Dynamic();
    for (rt::Dynamic& v : builtinOpValues_) v = rt::Dynamic();
    extraOps_.clear();
    variables = nullptr;
    locals = nullptr;
    spareLocals_.clear();
    spareCells_.clear();
    returnMarker_ = rt::Dynamic();
}

// ---- running -------------------------------------------------------------------------------

void Interp::pinCurrent() {
    if (cur && cur->tree != pinned_.get()) pinned_ = cur->tree->shared_from_this();
}

rt::Dynamic Interp::execute(const ExprPtr& e, rt::Ref<Locals> runLocals) {
    if (!e) return rt::Dynamic();
    std::shared_ptr<NodeTree> tree = NodeTree::of(e);
    const int32_t savedDepth = depth;
    const size_t savedLength = declared.size();
    rt::Ref<Locals> savedLocals = std::move(locals);
    Interp* savedActive = activeInterp;
    const Frame* savedFrame = topFrame_;
    // Each run has its time budget, a run started inside another one too.
    const ScriptBudget::Run budget;
    depth = 0;
    locals = runLocals ? std::move(runLocals) : rt::make<Locals>();
    activeInterp = this;
    stackLimit_ = StackLimit::limit();
    auto putBack = [&] {
        restore(savedLength);
        locals = std::move(savedLocals);
        depth = savedDepth;
        topFrame_ = savedFrame;
        activeInterp = savedActive;
        pinCurrent();
    };
    rt::Dynamic result;
    try {
        result = exprReturn(tree->root());
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
    return result;
}

void Interp::checkBudget() {
    budgetSteps_ = kBudgetSteps;
    if (!ScriptBudget::overrun()) return;
    // Every step from here on fails again, so that nothing the script catches runs on.
    budgetSteps_ = 1;
    error(ErrorDef::custom(ScriptBudget::message()));
}

rt::Dynamic Interp::exprReturn(const Node* n) {
    return bodyValue(n);
}

void Interp::stopOutsideLoop(const rt::Dynamic& marker) {
    if (isBreak(marker)) rt::throwError("Invalid break");
    rt::throwError("Invalid continue");
}

rt::Dynamic Interp::resolve(Name name) {
    if (Locals::Entry* e = locals->find(name)) {
        if (e->cell) return e->cell->r;
        // By name: a locals map is script-writable: an entry a script set to its own record is
        // read and written through its r, as a cell is.
        if (!e->value.isNull()) return rt::readMember(e->value, "r", true);
    }
    return resolveVariable(name);
}

rt::Dynamic Interp::resolveVariable(Name name) {
    rt::Dynamic v = variables->get(name->text);
    if (v.isNull() && !variables->exists(name->text)) error(ErrorDef::unknownVariable(name->text.str()));
    return v;
}

rt::Dynamic Interp::resolveVariable(const Node* n) {
    if (const rt::Dynamic* v = findVariable(n)) return *v;
    error(ErrorDef::unknownVariable(n->name->text.str()));
}

const rt::Dynamic* Interp::lookUpVariable(const Node* n) {
    const rt::StringMap& vars = *variables;
    const size_t pos = vars.indexOf(n->name->text);
    if (pos == rt::StringMap::npos) return nullptr;
    if (pos <= kGlobalPosMask)
        std::atomic_ref<uint64_t>(n->globalSlot).store(vars.stamp() << kGlobalPosBits | pos, std::memory_order_relaxed);
    return &vars.valueAt(pos);
}

void Interp::restore(size_t length) {
    while (declared.size() > length) {
        // A local declared where the name had none, the common case, needs no move of the
        // entry: its cell stays with the map's entry. The entry leaves the log first, as a
        // release may run code that declares.
        if (declared.back().old.isNull()) {
            // A run of them is ended in one walk; a value that carries a count is released
            // once its records are off the log.
            rt::Dynamic gone;
            const Declared* base = declared.data();
            if (const size_t ended = locals->retireRun(base + length, base + declared.size(), gone)) {
                declared.erase(declared.end() - static_cast<std::ptrdiff_t>(ended), declared.end());
                continue;
            }
            const Name n = declared.back().n;
            uint32_t slot = declared.back().slot;
            declared.pop_back();
            if (!locals->retire(n, slot)) keepSpareCell(locals->exchange(n, rt::Dynamic(), &slot));
            continue;
        }
        Declared d = std::move(declared.back());
        declared.pop_back();
        keepSpareCell(locals->exchange(d.n, std::move(d.old), &d.slot));
    }
}

void Interp::keepSpareCell(rt::Dynamic gone) {
    // A cell that nothing else holds is emptied, as it would be had it gone, and kept for
    // the next declaration: blocks and loops that declare locals then allocate none.
    Cell* cell = Cell::of(gone);
    if (!cell || cell->refCount() != 1 || spareCells_.size() >= kSpareCells) return;
    rt::Dynamic value = std::move(cell->r);  // released once the cell is kept
    spareCells_.push_back(std::move(gone));
}

void Interp::error(ErrorDef e) {
    const Expr* x = curExpr();
    Error err(std::move(e), x ? x->pmin : 0, x ? x->pmax : 0, x ? std::string(x->originName()) : std::string(),
              x ? x->line : 0);
    throw rt::ScriptException(rt::Dynamic(ErrorObj::of(err)), callStack());
}

rt::Dynamic Interp::posInfos() const {
    auto pos = rt::make<rt::AnonObj>();
    const Expr* x = curExpr();
    pos->set("fileName", x ? rt::Dynamic(x->originName()) : rt::Dynamic("script"));
    pos->set("lineNumber", rt::Dynamic(x ? x->line : 0));
    return rt::Dynamic(std::move(pos));
}

std::vector<std::string> Interp::callStack() const {
    std::vector<std::string> out;
    auto where = [](const Node* n) {
        std::string s(n->src->originName());
        s += ':';
        s += std::to_string(n->src->line);
        return s;
    };
    if (cur) out.push_back(where(cur));
    for (const Frame* f = topFrame_; f; f = f->outer) {
        std::string s = where(f->site);
        if (f->fn->extra->named) s += " (" + f->fn->name->text.str() + ")";
        out.push_back(std::move(s));
    }
    return out;
}

// ---- expression evaluation -----------------------------------------------------------------

rt::Dynamic Interp::expr(const Node* n) {
    return dispatch(n);
}

rt::Dynamic Interp::evalIdent(const Node* n, const Locals::Entry* e) {
    if (e) return resolve(n->name);
    return resolveVariable(n);
}

rt::Dynamic Interp::evalField(const Node* n) {
    // An object that an identifier names is read where it is held. An anonymous object's
    // field is read without running any code, so nothing can let go of the object
    // meanwhile; any other object is held for the read.
    if (const Node* id = n->a; id && id->op == NodeOp::Ident) {
        if (const rt::Dynamic* held = findNamed(id)) {
            cur = id;
            if (rt::AnonObj* a = rt::AnonObj::of(held->asObject())) {
                const rt::Dynamic* v = anonField(*a, n->member, n);
                return applyAccessVar(v ? *v : rt::Dynamic());
            }
            rt::Dynamic o = *held;
            return get(o, n->name, n->member, n);
        }
    }
    rt::Dynamic o = expr(n->a);
    return get(o, n->name, n->member, n);
}

rt::Dynamic Interp::evalUnop(const Node* n) {
    switch (n->op) {
    case NodeOp::Not: return rt::Dynamic(rt::dynamicNotEquals(expr(n->a), rt::Dynamic(true)));
    case NodeOp::Neg: {
        rt::Dynamic v = expr(n->a);
        return rt::Dynamic::number(-rt::toNumber(v));
    }
    case NodeOp::BitNot: return rt::Dynamic(static_cast<int32_t>(~static_cast<uint32_t>(rt::toInt(expr(n->a)))));
    default: error(ErrorDef::invalidOp(n->text.str()));
    }
}

rt::Dynamic Interp::evalIf(const Node* n) {
    // An if without else yields null, as expr does for the missing part.
    return test(n->a) ? dispatch(n->b) : dispatch(n->c);
}

rt::Dynamic Interp::evalReturn(const Node* n) {
    returnValue = dispatch(n->a);
    if (returnMarker_.asObject() == returnPtr_) return std::move(returnMarker_);
    return SReturn();
}

void Interp::evalThrow(const Node* n) {
    rt::Dynamic v = expr(n->a);
    throw rt::ScriptException(std::move(v), callStack());
}

rt::Dynamic Interp::evalVar(const Node* n) {
    if (!declareKept(n)) declareVar(n);
    return rt::Dynamic();
}

void Interp::declareVar(const Node* n) {
    // Logged before the initial value is evaluated, which still sees the earlier binding.
    // The node remembers where its name sits, as identifiers do.
    // The initial value is mostly a constant or a name, which operand serves inline.
    logDeclaration(n->name, &n->localSlot);
    declareLocal(n->name, operand(n->a), &n->localSlot);
}

rt::Dynamic Interp::evalBlock(const Node* n) {
    const size_t old = declared.size();
    const size_t count = n->list.size();
    if (count == 0) return rt::Dynamic();
    // Values are returned, never reassigned: a statement's value is dropped unless it is a
    // marker or the last one.
    for (size_t i = 0; i + 1 < count; ++i) {
        const Node* s = n->list[i];
        // Most statements of blocks outside loops cannot run in place: one test of the
        // node's byte first, before the jump on it.
        if (s && s->inPlace != InPlace::None && runInPlace(s)) continue;
        rt::Dynamic v = dispatch(s);
        if (isStop(v)) {
            restore(old);
            return v;
        }
    }
    rt::Dynamic v = dispatch(n->list[count - 1]);
    if (declared.size() > old) restore(old);
    return v;
}

inline rt::Dynamic Interp::callWithArgs(const Node* n, rt::Args args) {
    if (n->op == NodeOp::CallMethod) {
        // The object an identifier names is taken where it is held. A function of this
        // interpreter made in this same tree, found in a field of an anonymous object, then
        // runs with no reference of the call's own (as below): nothing runs between the
        // read of the field and the start of the call (a hook of known effect passes the
        // function unchanged without running), and the object plays no part in it.
        const rt::Dynamic* held = nullptr;
        if (const Node* id = n->a; id->op == NodeOp::Ident && (held = findNamed(id))) {
            cur = id;
            rt::AnonObj* a = accessVarKnown_ ? rt::AnonObj::of(held->asObject()) : nullptr;
            if (const rt::Dynamic* f = a ? anonField(*a, n->member, n) : nullptr)
                if (ScriptFunction* fn = ScriptFunction::madeBy(*f, this);
                    fn && fn->node()->tree == n->tree && passesAccessVar(*f)) {
                    if (accessVarIsDefault_) return callScript(*fn, args);
                    return applyAccessVar(callScript(*fn, args));
                }
        }
        rt::Dynamic o = held ? *held : expr(n->a);
        if (o.isNull()) error(ErrorDef::invalidAccess(n->name->text.str()));
        return fcall(o, n->name, n->member, args, n);
    }
    // A function of this interpreter named by the callee and made in this same tree runs
    // without a reference of the call's own: the call reads the function only while it
    // starts, and the tree its nodes live in stays held by whoever runs this node, even
    // when the body drops the function's last reference.
    const rt::Dynamic* callee = nullptr;
    if (const Node* id = n->a; id->op == NodeOp::Ident) {
        // findNamed, inline: mostly a global, a name the caller's locals do not hold, which
        // the map's name bits answer before any remembered position is tried.
        cur = id;
        if (Locals::Entry* e = locals->find(id->name))
            callee = e->cell ? &e->cell->r : e->value.isNull() ? findVariable(id) : nullptr;
        else
            callee = findVariable(id);
        if (ScriptFunction* fn = callee ? ScriptFunction::madeBy(*callee, this) : nullptr) {
            if (fn->node()->tree == n->tree) {
                // Returned as made where nothing can change it: the commonest call, in place.
                if (accessVarIsDefault_) return callScript(*fn, args);
                return applyAccessVar(callScript(*fn, args));
            }
        }
    }
    rt::Dynamic f = callee ? *callee : expr(n->a);
    // A function of this interpreter runs here directly; f holds it for the call.
    if (ScriptFunction* fn = ScriptFunction::madeBy(f, this)) return applyAccessVar(callScript(*fn, args));
    return call(rt::Dynamic(), f, args);
}

rt::Dynamic Interp::evalCall(const Node* n) {
    // Arguments first, then the callee. A single argument, the commonest call, is held
    // here without a list, and a call without arguments needs none.
    const size_t count = n->list.size();
    if (count == 1) {
        const rt::Dynamic arg = dispatch(n->list[0]);
        return callWithArgs(n, rt::Args(&arg, 1));
    }
    if (count == 0) return callWithArgs(n, rt::Args());
    return callWithList(n);
}

rt::Dynamic Interp::callWithList(const Node* n) {
    ArgList args;
    args.reserve(n->list.size());
    for (const Node* a : n->list) args.push(dispatch(a));
    return callWithArgs(n, args.args());
}

const rt::Dynamic* Interp::lookUpNamed(const Node* n) {
    if (Locals::Entry* e = locals->findElsewhere(n->name, n->localSlot)) {
        if (e->cell) return &e->cell->r;
        if (!e->value.isNull()) return nullptr;  // a record a script put there: read by name
    }
    return findVariable(n);
}

rt::Dynamic Interp::evalFunction(const Node* n) {
    // The new references are handed on, not copied: an object that loses a reference while
    // others remain becomes a candidate of the cycle collector, at the cost of a lock.
    // A function made where no local is visible captures no map: calls start from an empty
    // one either way, and a file of top-level definitions then keeps no empty copy per
    // function. A named function in a call puts its own cell into its map, so it has one.
    const bool ownCell = n->extra->named && depth != 0;
    rt::Ref<Locals> captured;
    if (locals->size() != 0 || ownCell) {
        // A body that reaches locals only by the names it uses keeps those alone.
        const NodeExtra& x = NodeTree::capturesOf(n);
        captured = x.capturesAll ? locals->duplicate() : locals->duplicateNamed(x.captures, x.captureSlots);
        if (captured->size() == 0 && !ownCell) captured = nullptr;
    }
    Locals* own = captured.get();
    // The tree that runs is mostly the one pinned: a copy of that hold costs less than one
    // taken through the tree's own weak reference.
    std::shared_ptr<NodeTree> tree = n->tree == pinned_.get() ? pinned_ : n->tree->shared_from_this();
    rt::Dynamic value(rt::make<ScriptFunction>(rt::Ref<Interp>(this), std::move(tree), n, std::move(captured), variables));
    if (n->extra->named) {
        if (depth == 0) {
            variables->set(n->name->text, value);
        } else {
            // One cell in both maps, so that the function can call itself.
            logDeclaration(n->name);
            Cell* cell = locals->declare(n->name, value);
            own->put(n->name, rt::Dynamic(cell));
        }
    }
    return value;
}

rt::Dynamic Interp::evalTry(const Node* n) {
    const size_t old = declared.size();
    const bool oldTry = inTry;
    inTry = true;
    rt::Dynamic caught;
    std::vector<std::string> thrownAt;
    bool failed = false;
    rt::Dynamic v;
    try {
        v = expr(n->a);
    } catch (const rt::ScriptException& e) {
        caught = e.value();
        thrownAt = e.stack();
        failed = true;
    } catch (const Error& e) {
        caught = rt::Dynamic(ErrorObj::of(e));
        failed = true;
    } catch (const std::exception& e) {
        caught = rt::Dynamic(e.what());
        failed = true;
    }
    restore(old);
    inTry = oldTry;
    if (!failed) return v;
    // The run is over once its time is: the error is not the script's to catch.
    if (ScriptBudget::spent()) throw rt::ScriptException(std::move(caught), callStack());
    // The handler runs outside the C++ handler, so that its own errors unwind normally; the
    // stack recorded at the throw stays readable while it runs.
    const rt::HandledStack handling(std::move(thrownAt));
    logDeclaration(n->name);
    locals->declare(n->name, std::move(caught));
    v = expr(n->b);
    restore(old);
    return v;
}

rt::Dynamic Interp::evalSwitch(const Node* n) {
    rt::Dynamic subject = expr(n->a);
    for (const Node::Case& c : n->extra->cases)
        for (const Node* value : c.values)
            if (rt::dynamicEquals(expr(value), subject)) return expr(c.body);
    return n->b ? expr(n->b) : rt::Dynamic();
}

rt::Dynamic Interp::evalObject(const Node* n) {
    auto o = rt::make<rt::AnonObj>();
    rt::Dynamic obj(o);
    // Keys share the interned names' buffers, which member accesses compare.
    for (size_t i = 0; i < n->list.size(); ++i) o->put(n->extra->fieldNames[i]->text, expr(n->list[i]));
    return obj;
}

rt::Dynamic Interp::evalNew(const Node* n) {
    ArgList args;
    args.reserve(n->list.size());
    for (const Node* a : n->list) args.push(expr(a));
    return cnew(n->name, args.args());
}

}  // namespace script
