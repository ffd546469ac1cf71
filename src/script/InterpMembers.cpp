// Member access, calls and object creation of Interp, and the calls of script functions.

#include <string>
#include <utility>

#include "runtime/AnonObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/ErrorObj.h"
#include "script/Interp.h"
#include "script/InterpHost.h"
#include "script/ScriptFunction.h"

namespace script {

namespace {

// The instance member of p's class under name, remembered at the node for the next
// instance of the same class.
const rt::MemberInfo* instanceMember(const rt::ClassInfo* ci, Name name, const Node* site) {
    if (site) {
        if (site->cachedClass == ci) return site->cachedMember;
        const rt::MemberInfo* m = ci->findMember(name->text.view());
        site->cachedClass = ci;
        site->cachedMember = m;
        return m;
    }
    return ci->findMember(name->text.view());
}

const rt::BuiltinMember* builtinMember(const rt::BuiltinTable* table, Name name, const Node* site) {
    if (site) {
        if (site->cachedTable == table) return site->cachedBuiltin;
        const rt::BuiltinMember* m = table->find(name->text.view());
        site->cachedTable = table;
        site->cachedBuiltin = m;
        return m;
    }
    return table->find(name->text.view());
}

// The value of the exception being handled, as a script's catch would receive it.
rt::Dynamic handledValue() {
    try {
        throw;
    } catch (const rt::ScriptException& e) {
        return e.value();
    } catch (const Error& e) {
        return rt::Dynamic(ErrorObj::of(e));
    } catch (const std::exception& e) {
        return rt::Dynamic(e.what());
    }
}

// The arguments of a call whose count differs from the function's parameters, one per
// parameter (fitted holds them), or the script error of too few. Kept apart from the
// common call, whose counts match.
[[gnu::noinline]] rt::Args fitArguments(const Node* f, rt::Args given, std::vector<rt::Dynamic>& fitted) {
    const size_t count = f->extra->params.size();
    if (given.size() < static_cast<size_t>(f->extra->required)) {
        std::string text = "Invalid number of parameters. Got " + std::to_string(given.size()) + ", required " +
                           std::to_string(f->extra->required);
        if (f->extra->named) text += " for function '" + f->name->text.str() + "'";
        rt::throwError(text);
    }
    // Optional parameters take the spare arguments from the left.
    size_t spare = given.size() - static_cast<size_t>(f->extra->required);
    size_t cursor = 0;
    fitted.reserve(count);
    for (const Node::Param& p : f->extra->params) {
        if (p.opt && spare == 0) {
            fitted.emplace_back();
            continue;
        }
        if (p.opt) --spare;
        fitted.push_back(given[cursor++]);
    }
    return rt::Args(fitted.data(), fitted.size());
}

// Puts the arguments into the cells of a map kept from an earlier call when it holds
// exactly f's parameters, each in a cell of its own: the map a new call of f would build.
// One walk checks and fills: false when the map differs, its cells before the first that
// differs filled already (such a map is emptied before any other use).
bool refillParameters(const Locals& l, const Node* f, rt::Args args) {
    const std::vector<Locals::Entry>& entries = l.entries();
    const NodeSpan<Node::Param>& params = f->extra->params;
    const size_t count = params.size();
    if (entries.size() != count) return false;
    // One index for the three lists: nothing in the loop changes them. The first
    // parameter, which most functions have, is matched before the loop.
    if (count == 0) return true;
    const Locals::Entry* e = entries.data();
    if (e->name != params[0].name || !e->cell) return false;
    e->cell->r = args[0];
    for (size_t i = 1; i < count; ++i) {
        if (e[i].name != params[i].name || !e[i].cell) return false;
        e[i].cell->r = args[i];
    }
    return true;
}

}  // namespace

rt::Dynamic* Interp::anonField(rt::AnonObj& o, Name name, const Node* site) {
    const rt::String& key = name->text;
    if (rt::Dynamic* v = o.valueAt(site->localSlot, key)) return v;
    const size_t at = o.indexOf(key);
    if (at == rt::AnonObj::npos) return nullptr;
    site->localSlot = static_cast<uint32_t>(at);
    return o.valueAt(at, key);  // the key shares the name's buffer now
}

rt::Dynamic Interp::anonValue(rt::AnonObj& o, Name name, const Node* site) {
    if (!site) return o.get(name->text.view());
    const rt::Dynamic* v = anonField(o, name, site);
    return v ? *v : rt::Dynamic();
}

void Interp::storeAnonField(rt::AnonObj& o, Name name, const Node* site, rt::Dynamic v) {
    if (!site) {
        o.put(name->text, std::move(v));
        return;
    }
    if (rt::Dynamic* held = anonField(o, name, site)) {
        rt::Dynamic old = std::exchange(*held, std::move(v));  // released once stored
        return;
    }
    site->localSlot = static_cast<uint32_t>(o.put(name->text, std::move(v)));
}

const rt::Dynamic* Interp::peekField(const Node* n) {
    const Node* id = n->a;
    if (!accessVarKnown_ || !id || id->op != NodeOp::Ident) return nullptr;
    Locals::Entry* e = locals->find(id->name, id->localSlot);
    rt::AnonObj* a = e && e->cell ? rt::AnonObj::of(e->cell->r.asObject()) : nullptr;
    if (!a) return nullptr;
    const rt::Dynamic* v = anonField(*a, n->member, n);
    if (!v) return &kNoValue;  // a missing field reads as null
    return passesAccessVar(*v) ? v : nullptr;
}

rt::Dynamic Interp::get(const rt::Dynamic& o, Name f, Name escaped, const Node* site) {
    if (o.isNull()) error(ErrorDef::invalidAccess(f->text.str()));
    if (rt::RefObj* p = o.asObject()) {
        if (rt::AnonObj* a = rt::AnonObj::of(p)) return applyAccessVar(anonValue(*a, escaped, site));
        if (const rt::ClassInfo* ci = p->classInfo()) {
            const rt::MemberInfo* m = instanceMember(ci, escaped, site);
            if (!m) return applyAccessVar(rt::Dynamic());
            switch (m->kind) {
            case rt::MemberKind::Field: return applyAccessVar(m->get ? m->get(p) : rt::Dynamic());
            case rt::MemberKind::Property: return applyAccessVar(m->getAccessor ? m->getAccessor(p) : rt::Dynamic());
            default: break;
            }
        }
    }
    // By name: the language reads members of any object by name.
    return applyAccessVar(rt::readMember(o, escaped->text.view(), true));
}

bool Interp::fieldArithmetic(const Node* target, const Node* amount, BinopId base, rt::Dynamic& out) {
    // The arithmetic of two numbers runs no script: an anonymous object's field, plain
    // storage, is changed where the identifier's value holds the object. A hook of known
    // effect passes numbers unchanged.
    if (!accessVarKnown_ || !isArithmetic(base) || target->a->op != NodeOp::Ident) return false;
    // The amount: a number that reading cannot change or fail, taken where it is held.
    const rt::Dynamic* by = peek(amount);
    if (!by || !by->isNumber()) return false;
    const double number = by->asNumber();
    cur = target->a;
    const rt::Dynamic* named = findNamed(target->a);
    rt::RefObj* p = named ? named->asObject() : nullptr;
    if (rt::AnonObj* a = rt::AnonObj::of(p)) {
        rt::Dynamic* field = anonField(*a, target->member, target);
        if (!field || !field->isNumber()) return false;
        cur = amount->op == NodeOp::Field ? amount->a : amount;  // the last node the walk reads
        out = numberOf(arithmeticOf(base, field->asNumber(), number));
        *field = out;
        return true;
    }
    // A native field is read before the amount, as the walk reads them: a constant then.
    const rt::ClassInfo* ci = p && amount->op == NodeOp::Const ? p->classInfo() : nullptr;
    if (!ci) return false;
    // The site's remembered member, asked for inline: a loop meets the same class each pass.
    const rt::MemberInfo* m =
        target->cachedClass == ci ? target->cachedMember : instanceMember(ci, target->member, target);
    if (!m || m->kind != rt::MemberKind::Field || !m->get || !m->set) return false;
    // A computed field's getter and setter may run a script (a change told to a listener)
    // that drops the name's reference: such an object is held until the write has returned.
    // A plain field's read and write only copy a number, and are left without the hold.
    const rt::Ref<rt::RefObj> keep(m->runsCode ? p : nullptr);
    rt::Dynamic old = m->get(p);
    if (!old.isNumber()) return false;
    cur = amount;
    out = numberOf(arithmeticOf(base, old.asNumber(), number));
    m->set(p, out);
    return true;
}

bool Interp::fieldInPlace(const Node* n) {
    rt::Dynamic stored;
    if (n->inPlace == InPlace::FieldArithmetic) {
        const auto base = static_cast<BinopId>(static_cast<int>(n->bin) - static_cast<int>(BinopId::AddAssign));
        return fieldArithmetic(n->a, n->b, base, stored);
    }
    // `name.field = name.field op amount`, marked so by its shape (the same name and member
    // on both sides): the target is current afterwards, as the walk leaves it.
    const Node* value = n->b;
    if (!fieldArithmetic(n->a, value->b, value->bin, stored)) return false;
    cur = n->a->a;
    return true;
}

rt::Dynamic Interp::set(const rt::Dynamic& o, Name f, Name escaped, rt::Dynamic v, const Node* site) {
    if (o.isNull()) error(ErrorDef::invalidAccess(f->text.str()));
    if (rt::RefObj* p = o.asObject()) {
        if (rt::AnonObj* a = rt::AnonObj::of(p)) {
            storeAnonField(*a, escaped, site, v);
            return v;
        }
        if (const rt::ClassInfo* ci = p->classInfo()) {
            const rt::MemberInfo* m = instanceMember(ci, escaped, site);
            if (m && m->kind == rt::MemberKind::Field) {
                if (m->set) m->set(p, v);
                return v;
            }
            if (m && m->kind == rt::MemberKind::Property) {
                if (m->setAccessor) m->setAccessor(p, v);
                return v;
            }
        }
    }
    // By name: the language writes members of any object by name.
    rt::writeMember(o, escaped->text.view(), v, true);
    return v;
}

rt::Dynamic Interp::fcall(const rt::Dynamic& o, Name f, Name escaped, rt::Args args, const Node* site) {
    if (o.isNull()) error(ErrorDef::invalidAccess(f->text.str()));
    // With a hook of known effect a method found by name is called without first being
    // made a function value (which the hook passes unchanged); the results are the same.
    if (accessVarKnown_) {
        rt::RefObj* p = o.asObject();
        if (rt::AnonObj* a = rt::AnonObj::of(p)) {
            // A function in a field: held for the call, which may change the field.
            rt::Dynamic func = anonValue(*a, escaped, site);
            if (passesAccessVar(func)) {
                if (ScriptFunction* fn = ScriptFunction::madeBy(func, this))
                    return applyAccessVar(callScript(*fn, args));
                if (!func.isNull()) return call(o, func, args);
            }
        } else if (const rt::ClassInfo* ci = p ? p->classInfo() : nullptr) {
            const rt::MemberInfo* m = instanceMember(ci, escaped, site);
            if (m && m->kind == rt::MemberKind::Method) {
                rt::Dynamic keep = o;  // the method may drop the caller's last reference
                return applyAccessVar(m->invoke(p, args));
            }
        } else {
            const rt::BuiltinTable* table = o.isString() ? &rt::stringMembers() : (p ? p->builtins() : nullptr);
            if (table) {
                const rt::BuiltinMember* m = builtinMember(table, escaped, site);
                if (m && !m->isField) {
                    rt::Dynamic keep = o;
                    return applyAccessVar(m->fn(keep, args));
                }
            }
        }
    }
    rt::Dynamic func = get(o, f, escaped, site);
    if (func.isNull()) {
        std::string name = "null";
        rt::Dynamic c = rt::classOf(o);
        if (!c.isNull()) name = rt::className(c).str();
        InterpHost::trace(rt::Dynamic(name + " has no function: " + f->text.str()), posInfos());
        return rt::Dynamic();
    }
    return call(o, func, args);
}

rt::Dynamic Interp::call(const rt::Dynamic& o, const rt::Dynamic& f, rt::Args args) {
    if (f.isNull()) return rt::Dynamic();
    // f is held by the caller for the length of the call.
    if (rt::RefObj* p = f.asObject(); p && p->valueKind() == rt::ValueKind::Function)
        return applyAccessVar(static_cast<rt::Function*>(p)->call(args));
    return applyAccessVar(rt::callFunction(o, f, args));
}

rt::Dynamic Interp::cnew(Name cl, rt::Args args) {
    rt::Dynamic c = resolve(cl);
    if (!rt::isClassValue(c)) return rt::Dynamic();
    return rt::createInstance(c, args);
}

// The call helpers below are marked always_inline in the header and called only in this
// file: defined inline, so no out-of-line copy is asked of the compiler.
inline rt::Ref<Locals> Interp::callLocals(const Node* f, const Locals* captured, rt::Args args) {
    // Recursion and calls in loops mostly call the function whose map was kept last.
    if (!spareLocals_.empty() && (!captured || captured->size() == 0) &&
        refillParameters(*spareLocals_.back(), f, args)) {
        rt::Ref<Locals> l = std::move(spareLocals_.back());
        spareLocals_.pop_back();
        return l;
    }
    return newCallLocals(f, captured, args);
}

rt::Ref<Locals> Interp::newCallLocals(const Node* f, const Locals* captured, rt::Args args) {
    const bool fresh = !captured || captured->size() == 0;
    rt::Ref<Locals> l;
    if (spareLocals_.empty()) {
        l = rt::make<Locals>();
    } else {
        l = std::move(spareLocals_.back());
        spareLocals_.pop_back();
        l->dropAll(spareCells_, kSpareCells);
    }
    if (!fresh) l->shareFrom(*captured);
    std::swap(l, locals);
    for (size_t i = 0; i < args.size(); ++i) declareLocal(f->extra->params[i].name, args[i]);
    std::swap(l, locals);
    return l;
}

inline void Interp::recycleLocals(rt::Ref<Locals>& done) {
    // A map that a script or a native caller still holds must stay as it is; it is let go
    // of here all the same.
    if (spareLocals_.size() >= kSpareLocals || !done || done->refCount() != 1) {
        done = nullptr;
        return;
    }
    // Kept whole when only its cells are left: the next call of the same function fills
    // them in. Otherwise emptied, its free cells kept for later declarations.
    if (!done->emptyCells()) done->dropAll(spareCells_, kSpareCells);
    spareLocals_.push_back(std::move(done));
}

Cell* Interp::declareNewLocal(Name n, rt::Dynamic value, uint32_t* hint) {
    if (spareCells_.empty()) return locals->declare(n, std::move(value), hint);
    rt::Dynamic cell = std::move(spareCells_.back());
    spareCells_.pop_back();
    return locals->declare(n, std::move(value), std::move(cell), hint);
}

rt::Dynamic Interp::callScriptFitted(const ScriptFunction& fn, rt::Args given) {
    std::vector<rt::Dynamic> fitted;
    return callScript(fn, fitArguments(fn.node(), given, fitted));
}

inline void Interp::enterCall(CallSave& s, const ScriptFunction& fn, rt::Args args) {
    const Node* f = fn.node();
    // The call's map is made while the caller's is still current, then the two change
    // places: a swap, without the checks of moves.
    s.locals = callLocals(f, fn.captured().get(), args);
    s.depth = depth;
    // Most calls stay within the variables map they were made in: no swap then.
    s.swapVars = fn.vars() && fn.vars() != variables;
    if (s.swapVars) s.vars = variables;
    s.length = declared.size();
    s.frame = Frame{cur ? cur : f, f, topFrame_};
    topFrame_ = &s.frame;
    ++depth;
    locals.swap(s.locals);
    if (s.swapVars) variables = fn.vars();
}

inline void Interp::leaveCall(CallSave& s) {
    // Most bodies leave no declaration of their own behind, and end with their frame on top.
    if (declared.size() > s.length) restore(s.length);
    locals.swap(s.locals);
    recycleLocals(s.locals);
    if (s.swapVars) variables = std::move(s.vars);
    depth = s.depth;
    topFrame_ = s.frame.outer;
    if (cur && cur->tree != pinned_.get()) pinCurrent();
}

inline rt::Dynamic Interp::callBody(const Node* n) {
    // A script that made SReturn a value of no object has `return` yield that value to the
    // block around it, as a statement's value: only the general walk does so.
    if (!returnPtr_) return bodyValue(n);
    bool returned = false;
    if (!n || n->op != NodeOp::Block) return bodyPart(n, returned);
    // The body's own block, walked here: its declarations end with the call.
    checkStack();
    cur = n;
    const size_t count = n->list.size();
    for (size_t i = 0; i < count; ++i) {
        const Node* s = n->list[i];
        const bool last = i + 1 == count;
        // `return x;` and `if (c) return x;`, the statements short functions mostly end on,
        // hand the value straight back as the call's. Each node is made current as dispatch
        // does; the stack limit, checked for the block in this same native frame, holds
        // for them as well.
        const Node* ret = s;
        if (s && s->op == NodeOp::If) {
            cur = s;
            ret = test(s->a) ? s->b : s->c;
            if (!ret) {
                if (last) return rt::Dynamic();
                continue;
            }
        }
        if (ret && ret->op == NodeOp::Return) {
            cur = ret;
            return dispatch(ret->a);
        }
        if (ret != s) {
            rt::Dynamic v = bodyPart(ret, returned);
            if (returned || last) return v;
            continue;
        }
        // A statement whose value is dropped may run in place, as in any block.
        if (!last && s && s->inPlace != InPlace::None && runInPlace(s)) continue;
        rt::Dynamic v = bodyStatement(s, returned);
        if (returned || last) return v;
    }
    return rt::Dynamic();
}

rt::Dynamic Interp::stopValue(rt::Dynamic v) {
    if (!isReturn(v)) stopOutsideLoop(v);
    // The marker's reference goes back to the interpreter for the next return.
    returnMarker_ = std::move(v);
    return std::exchange(returnValue, rt::Dynamic());
}

inline rt::Dynamic Interp::bodyStatement(const Node* n, bool& returned) {
    // Each node is made current and checked against the stack limit as dispatch does.
    const Node* ret = n;
    if (n && n->op == NodeOp::If) {
        checkStack();
        cur = n;
        ret = test(n->a) ? n->b : n->c;
        if (!ret) return rt::Dynamic();
        if (ret->op != NodeOp::Return) return bodyPart(ret, returned);
    }
    if (ret && ret->op == NodeOp::Return) {
        checkStack();
        cur = ret;
        returned = true;
        return dispatch(ret->a);
    }
    if (n && n->op == NodeOp::Block) return bodyBlock(n, returned);
    rt::Dynamic v = dispatch(n);
    if (isStop(v)) {
        returned = true;
        return stopValue(std::move(v));
    }
    return v;
}

rt::Dynamic Interp::bodyPart(const Node* n, bool& returned) {
    return bodyStatement(n, returned);
}

rt::Dynamic Interp::bodyBlock(const Node* n, bool& returned) {
    checkStack();
    cur = n;
    const size_t old = declared.size();
    const size_t count = n->list.size();
    for (size_t i = 0; i < count; ++i) {
        const Node* s = n->list[i];
        if (i + 1 < count && s && s->inPlace != InPlace::None && runInPlace(s)) continue;
        rt::Dynamic v = bodyStatement(s, returned);
        if (returned) return v;
        if (i + 1 == count) {
            if (declared.size() > old) restore(old);
            return v;
        }
    }
    return rt::Dynamic();  // an empty block
}

rt::Dynamic Interp::callScript(const ScriptFunction& fn, rt::Args args) {
    const Node* f = fn.node();
    if (args.size() != f->extra->params.size()) return callScriptFitted(fn, args);
    countStep();
    // fn is not read once the call has begun: the caller need not hold it (see evalCall).
    CallSave saved;
    enterCall(saved, fn, args);
    const bool guarded = inTry;
    // The body's value is handed back as it was made; an error of the call's end itself
    // (leaving) passes on as it stands.
    bool leaving = false;
    try {
        rt::Dynamic result = callBody(NodeTree::bodyOf(f));
        leaving = true;
        leaveCall(saved);
        return result;
    } catch (const std::exception&) {
        if (leaving) throw;
        // A run past its budget ends as a whole, reported once by whoever started it.
        if (guarded || ScriptBudget::spent()) {
            leaveCall(saved);
            throw;
        }
        // Outside a script try a failing function reports its error and yields null.
        InterpHost::printError(handledValue());
    } catch (...) {
        if (!leaving) leaveCall(saved);
        throw;
    }
    leaveCall(saved);
    return rt::Dynamic();
}

}  // namespace script
