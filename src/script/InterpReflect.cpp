// Interp as scripts reach it by name: its fields, its methods on trees in script form, and
// its registration.

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/MapObj.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Interp.h"
#include "script/TreeReader.h"
#include "script/TreeValues.h"

namespace script {

namespace {

// Copies the items of a script array into store and describes them by pointer and count, so store
// has to outlive the call that uses the result. Null, or anything that is no array, gives zero
// arguments rather than an error.
rt::Args arrayArgs(const rt::Dynamic& list, std::vector<rt::Dynamic>& store) {
    if (auto* a = list.as<rt::ArrayObj>()) store = a->items;
    return rt::Args(store.data(), store.size());
}

// Null passes through as a null reference and is left to the caller; both setters that call this
// put an empty map in its place. A value of any other type ends in an invalid cast.
rt::Ref<rt::StringMap> asStringMap(const rt::Dynamic& v) {
    if (v.isNull()) return nullptr;
    auto* m = v.as<rt::StringMap>();
    if (!m) rt::invalidCast();
    return rt::Ref<rt::StringMap>(m);
}

}  // namespace

// A compound assignment entry of the operator table as scripts read it: a function of two
// trees that assigns through the entry's value function.
rt::Dynamic Interp::assignEntryValue(const std::weak_ptr<Interp*>& weak, const rt::String& text,
                                     const rt::Dynamic& fop) {
    // The function holds the interpreter weakly, so a script that stores it does not keep the
    // interpreter alive. Both the lock and the pointer behind it are tested on each call, and
    // either one being gone is reported as a null object reference.
    return rt::makeFunction(
        [weak, text, fop](rt::Args a) {
            auto self = weak.lock();
            if (!self || !*self) rt::nullObjectReference();
            return (*self)->evalAssignOpValue(text, fop, rt::argOr(a, 0), rt::argOr(a, 1));
        },
        2);
}

// Turns a script-form tree into nodes that the interpreter can walk, or gives null when there is
// no expression. The returned pointer owns the nodes and root() points into them, so callers hold
// it in a local for the whole evaluation.
std::shared_ptr<NodeTree> Interp::prepare(const rt::Dynamic& tree) {
    ExprPtr e = TreeReader::expr(tree);
    if (!e) return nullptr;
    return std::make_shared<NodeTree>(std::move(e));
}

// ---- fields ------------------------------------------------------------------------------

rt::Dynamic Interp::getVariablesValue() const {
    // Hands out the live map, not a copy: what a script sets in it is seen by the interpreter at
    // once.
    return rt::Dynamic(variables);
}

void Interp::setVariablesValue(const rt::Dynamic& v) {
    rt::Ref<rt::StringMap> m = asStringMap(v);
    // Null becomes a fresh empty map, so variables refers to a map after every assignment from a
    // script.
    variables = m ? m : rt::make<rt::StringMap>();
}

rt::Dynamic Interp::getLocalsValue() const {
    return rt::Dynamic(locals);
}

void Interp::setLocalsValue(const rt::Dynamic& v) {
    if (auto* l = v.as<Locals>()) {
        // A Locals is adopted as the same object, so later changes through the script's reference
        // and through the interpreter meet in one map.
        locals = rt::Ref<Locals>(l);
        return;
    }
    // Any other map is taken over entry by entry.
    auto copy = rt::make<Locals>();
    // mapSet turns each key into text, so keys with equal text end as one entry holding the later
    // value. The source map stays separate: changes made to it afterwards are not seen here.
    if (auto* m = v.as<rt::MapObj>()) {
        std::vector<rt::Dynamic> keys = m->mapKeys(), values = m->mapValues();
        for (size_t i = 0; i < keys.size(); ++i) copy->mapSet(keys[i], values[i]);
    } else if (!v.isNull()) {
        // Thrown before locals is assigned, so a value of the wrong type leaves the current locals
        // in place. executeValue counts on this.
        rt::invalidCast();
    }
    locals = copy;
}

// Builds a new map on each read. Editing the result changes no operator until the map is assigned
// back through setBinopsValue, which recognises untouched built-ins by the identity of the
// function objects handed out here.
rt::Dynamic Interp::getBinopsValue() {
    auto map = rt::make<rt::StringMap>();
    std::weak_ptr<Interp*> weak = self_;
    for (int i = 0; i < kBinopCount; ++i) {
        const auto id = static_cast<BinopId>(i);
        const OpEntry& e = ops_[static_cast<size_t>(i)];
        rt::String text(binopText(id));
        switch (e.kind) {
        // An operator without an entry is left out of the map, and setBinopsValue reads such an
        // absence as Missing again. The continue statements go on to the next operator; only
        // Builtin leaves the switch and reaches the cached function below.
        case OpEntry::Kind::Missing: continue;
        case OpEntry::Kind::Custom: map->set(text, e.fn); continue;
        // A new function is made on each read, and nothing remembers it. Written back, it becomes
        // a Custom entry that still assigns, since calling it leads to evalAssignOpValue with the
        // same text and value function.
        case OpEntry::Kind::AssignWith: map->set(text, assignEntryValue(weak, text, e.fn)); continue;
        case OpEntry::Kind::Builtin: break;
        }
        // Made once per operator and then reused. With a new function on each read, the identity
        // test in setBinopsValue would fail and a plain read and write back would turn every
        // built-in into a Custom entry.
        if (builtinOpValues_[static_cast<size_t>(i)].isNull()) {
            builtinOpValues_[static_cast<size_t>(i)] = rt::makeFunction(
                [weak, id](rt::Args a) {
                    auto self = weak.lock();
                    if (!self || !*self) rt::nullObjectReference();
                    Interp* in = *self;
                    // Both operands are prepared before either is evaluated, and l and r own their
                    // nodes until the lambda returns, after pinCurrent() has run.
                    auto l = prepare(rt::argOr(a, 0));
                    auto r = prepare(rt::argOr(a, 1));
                    rt::Dynamic v = in->binop(id, l ? l->root() : nullptr, r ? r->root() : nullptr);
                    in->pinCurrent();
                    return v;
                },
                2);
        }
        map->set(text, builtinOpValues_[static_cast<size_t>(i)]);
    }
    // Operators outside the fixed table follow the same two rules; entries of other kinds are not
    // shown to scripts.
    for (auto& [text, e] : extraOps_) {
        if (e.kind == OpEntry::Kind::Custom) map->set(text, e.fn);
        if (e.kind == OpEntry::Kind::AssignWith) map->set(text, assignEntryValue(weak, text, e.fn));
    }
    return rt::Dynamic(std::move(map));
}

// Replaces the whole operator table rather than merging into it. A map that names a single
// operator leaves all the others Missing, and null, taken as an empty map, leaves every one
// Missing.
void Interp::setBinopsValue(const rt::Dynamic& v) {
    rt::Ref<rt::StringMap> map = asStringMap(v);
    if (!map) map = rt::make<rt::StringMap>();
    for (int i = 0; i < kBinopCount; ++i) {
        rt::String text(binopText(static_cast<BinopId>(i)));
        OpEntry& e = ops_[static_cast<size_t>(i)];
        rt::Dynamic fn = map->get(text);
        // A null value under an operator's text counts the same as no key at all.
        if (fn.isNull())
            e = OpEntry{OpEntry::Kind::Missing, rt::Dynamic()};
        else if (fn.asObject() == builtinOpValues_[static_cast<size_t>(i)].asObject())
            e = OpEntry{};
        else
            e = OpEntry{OpEntry::Kind::Custom, fn};
    }
    extraOps_.clear();
    // Keys that binopOf does not know would be lost in the loop above, which asks only for known
    // texts, so they are collected here in the order the map lists them.
    for (const rt::String& key : map->keys())
        if (binopOf(key.view()) == BinopId::Unknown)
            extraOps_.emplace_back(key, OpEntry{OpEntry::Kind::Custom, map->get(key)});
    opsChanged_ = true;
}

// A snapshot in log order: each record carries the name as text and the earlier binding. Changing
// the array has no effect on the log until it is assigned back.
rt::Dynamic Interp::getDeclaredValue() const {
    auto list = rt::makeArray();
    for (const Declared& d : declared)
        list->items.emplace_back(rt::make<rt::AnonObj>(
            std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{{"n", d.n->text}, {"old", d.old}}));
    return rt::Dynamic(std::move(list));
}

void Interp::setDeclaredValue(const rt::Dynamic& v) {
    // Read into a separate list first, so an item that fails to convert leaves the current log
    // untouched. Null gives an empty log.
    std::vector<Declared> log;
    if (auto* a = v.as<rt::ArrayObj>()) {
        for (const rt::Dynamic& item : a->items)
            // By name: the declared log comes back from a script as anonymous records.
            log.push_back(Declared{Names::intern(rt::toText(rt::readMember(item, "n", true)).view()),
                                   rt::readMember(item, "old", true)});
    } else if (!v.isNull()) {
        rt::invalidCast();
    }
    // After the swap the previous records sit in log and are released on return, when declared
    // already holds its new contents.
    declared.swap(log);
}

// Converts the source expression behind the current node back to script form; without a current
// node the result is null.
rt::Dynamic Interp::getCurExprValue() const {
    return cur ? TreeValues::expr(cur->src) : rt::Dynamic();
}

void Interp::setCurExprValue(const rt::Dynamic& v) {
    std::shared_ptr<NodeTree> tree = prepare(v);
    // cur moves to the new tree before pinned_ lets go of the old one, so it does not point into
    // freed nodes in between. With a null tree both end up null.
    cur = tree ? tree->root() : nullptr;
    pinned_ = std::move(tree);
}

// ---- methods -----------------------------------------------------------------------------

rt::Dynamic Interp::assignValue(const rt::Dynamic& e1, const rt::Dynamic& e2) {
    // A missing operand tree is handed on as a null node. The same pattern recurs in the other
    // methods that evaluate trees: prepare, evaluate, then pinCurrent() while the local pointers
    // still own the nodes.
    auto a = prepare(e1), b = prepare(e2);
    rt::Dynamic v = assign(a ? a->root() : nullptr, b ? b->root() : nullptr);
    pinCurrent();
    return v;
}

void Interp::assignOpValue(const rt::String& op, const rt::Dynamic& fop) {
    assignOp(op, fop);
}

rt::Dynamic Interp::evalAssignOpValue(const rt::String& op, const rt::Dynamic& fop, const rt::Dynamic& e1,
                                      const rt::Dynamic& e2) {
    auto a = prepare(e1), b = prepare(e2);
    // BinopId::Unknown goes together with &fop: the value function comes from the caller instead
    // of being chosen by operator id. fop is passed by address and has to stay alive until
    // evalAssignOp returns.
    rt::Dynamic v = evalAssignOp(a ? a->root() : nullptr, b ? b->root() : nullptr, BinopId::Unknown, &fop, op.view());
    pinCurrent();
    return v;
}

rt::Dynamic Interp::incrementValue(const rt::Dynamic& e, bool prefix, int32_t delta) {
    auto t = prepare(e);
    rt::Dynamic v = increment(t ? t->root() : nullptr, prefix, delta);
    pinCurrent();
    return v;
}

// Unlike the methods around it, this one hands the expression itself to execute() without building
// a NodeTree, and does no pinning. A Locals argument is used as the same object, and null passes a
// null map on.
rt::Dynamic Interp::executeValue(const rt::Dynamic& e, const rt::Dynamic& localsMap) {
    ExprPtr tree = TreeReader::expr(e);
    rt::Ref<Locals> l;
    if (auto* given = localsMap.as<Locals>()) {
        l = rt::Ref<Locals>(given);
    } else if (!localsMap.isNull()) {
        // Borrows setLocalsValue for the conversion: the interpreter's own map is set aside, the
        // converted one lands in locals, and the exchange takes it out while putting the original
        // back. If the conversion throws, locals has not been assigned yet, so nothing needs
        // undoing.
        rt::Ref<Locals> saved = locals;
        setLocalsValue(localsMap);
        l = std::exchange(locals, saved);
    }
    return execute(tree, l);
}

rt::Dynamic Interp::exprReturnValue(const rt::Dynamic& e) {
    auto t = prepare(e);
    rt::Dynamic v = exprReturn(t ? t->root() : nullptr);
    pinCurrent();
    return v;
}

rt::Dynamic Interp::duplicateValue(const rt::Dynamic& map) const {
    // Tested before MapObj because a Locals is one too. The copy shares its cells with the
    // original, so an assignment to a local's cell shows in both maps.
    if (auto* l = map.as<Locals>()) return rt::Dynamic(l->duplicate());
    if (auto* m = map.as<rt::MapObj>()) return rt::Dynamic(m->mapCopy());
    // Reached by null and by values that are no map alike.
    rt::nullObjectReference();
}

void Interp::restoreValue(int32_t length) {
    // A negative length counts as zero. Cast directly, -1 would become the largest size_t instead
    // of the start of the log.
    restore(length < 0 ? 0 : static_cast<size_t>(length));
}

void Interp::errorValue(const rt::Dynamic& kind) {
    error(TreeValues::toErrorDef(kind));
}

void Interp::rethrowValue(const rt::Dynamic& v) const {
    rt::throwValue(v);
}

rt::Dynamic Interp::resolveValue(const rt::String& name) {
    // Names are compared as interned pointers, so text from a script has to be interned before a
    // lookup can match.
    return resolve(Names::intern(name.view()));
}

rt::Dynamic Interp::exprValue(const rt::Dynamic& e) {
    auto t = prepare(e);
    rt::Dynamic v = expr(t ? t->root() : nullptr);
    pinCurrent();
    return v;
}

rt::Dynamic Interp::doWhileLoopValue(const rt::Dynamic& cond, const rt::Dynamic& body) {
    // Condition and body are each converted once, before the loop starts, and the same nodes serve
    // every pass.
    auto c = prepare(cond), b = prepare(body);
    rt::Dynamic v = doWhileLoop(c ? c->root() : nullptr, b ? b->root() : nullptr);
    pinCurrent();
    return v;
}

rt::Dynamic Interp::whileLoopValue(const rt::Dynamic& cond, const rt::Dynamic& body) {
    auto c = prepare(cond), b = prepare(body);
    rt::Dynamic v = whileLoop(c ? c->root() : nullptr, b ? b->root() : nullptr);
    pinCurrent();
    return v;
}

rt::Dynamic Interp::forLoopValue(const rt::String& name, const rt::Dynamic& source, const rt::Dynamic& body) {
    auto s = prepare(source), b = prepare(body);
    rt::Dynamic v = forLoop(Names::intern(name.view()), s ? s->root() : nullptr, b ? b->root() : nullptr);
    pinCurrent();
    return v;
}

rt::Dynamic Interp::getValue(const rt::Dynamic& o, const rt::String& f) {
    std::string_view n = f.view();
    // Drops one leading "__" from the field name: "__x" gives "x", "_x" stays as it is, and "__"
    // alone gives an empty name. The size test comes first, so names shorter than two characters
    // are not indexed past their end.
    Name escaped = Names::intern(n.substr(n.size() >= 2 && n[0] == '_' && n[1] == '_' ? 2 : 0));
    return get(o, Names::intern(n), escaped);
}

rt::Dynamic Interp::setValue(const rt::Dynamic& o, const rt::String& f, const rt::Dynamic& v) {
    std::string_view n = f.view();
    Name escaped = Names::intern(n.substr(n.size() >= 2 && n[0] == '_' && n[1] == '_' ? 2 : 0));
    return set(o, Names::intern(n), escaped, v);
}

rt::Dynamic Interp::fcallValue(const rt::Dynamic& o, const rt::String& f, const rt::Dynamic& args) {
    std::string_view n = f.view();
    Name escaped = Names::intern(n.substr(n.size() >= 2 && n[0] == '_' && n[1] == '_' ? 2 : 0));
    // Declared outside the call expression because the arguments point into it: it has to live
    // until fcall returns.
    std::vector<rt::Dynamic> store;
    return fcall(o, Names::intern(n), escaped, arrayArgs(args, store));
}

rt::Dynamic Interp::callValue(const rt::Dynamic& o, const rt::Dynamic& f, const rt::Dynamic& args) {
    std::vector<rt::Dynamic> store;
    return call(o, f, arrayArgs(args, store));
}

rt::Dynamic Interp::cnewValue(const rt::String& cl, const rt::Dynamic& args) {
    std::vector<rt::Dynamic> store;
    return cnew(Names::intern(cl.view()), arrayArgs(args, store));
}

namespace {

rt::Dynamic getSBreak() {
    return Interp::SBreak();
}
rt::Dynamic getSContinue() {
    return Interp::SContinue();
}
rt::Dynamic getSReturn() {
    return Interp::SReturn();
}
// Markers are selected by number: 0 for SBreak, 1 for SContinue, 2 for SReturn. The three setters
// must stay in step with the getters they are paired with in reflect().
void setSBreak(rt::Dynamic v) {
    Interp::setMarker(0, std::move(v));
}
void setSContinue(rt::Dynamic v) {
    Interp::setMarker(1, std::move(v));
}
void setSReturn(rt::Dynamic v) {
    Interp::setMarker(2, std::move(v));
}

}  // namespace

// Binds each script-visible name to its member. Where a method works on nodes or interned names,
// the name leads to its ...Value counterpart, which converts first; members such as isMap and
// makeIterator are bound directly. The strings are what scripts look up, so changing one breaks
// the scripts that use it. The markers and accessVar are static and belong to no single
// interpreter.
void Interp::reflect(rt::ClassBuilder<Interp>& c) {
    c.name("script.Interp")
        .ctor<rt::Ref<rt::StringMap>>()
        .emptyFactory([] { return rt::make<Interp>(); })
        .computedField("variables", &Interp::getVariablesValue, &Interp::setVariablesValue)
        .computedField("locals", &Interp::getLocalsValue, &Interp::setLocalsValue)
        .computedField("binops", &Interp::getBinopsValue, &Interp::setBinopsValue)
        .field("depth", &Interp::depth)
        .field("inTry", &Interp::inTry)
        .computedField("declared", &Interp::getDeclaredValue, &Interp::setDeclaredValue)
        .field("returnValue", &Interp::returnValue)
        .computedField("curExpr", &Interp::getCurExprValue, &Interp::setCurExprValue)
        .method("posInfos", &Interp::posInfos)
        .method("initOps", &Interp::initOps)
        .method("assign", &Interp::assignValue)
        .method("assignOp", &Interp::assignOpValue)
        .method("evalAssignOp", &Interp::evalAssignOpValue)
        .method("increment", &Interp::incrementValue)
        .method("execute", &Interp::executeValue)
        .method("exprReturn", &Interp::exprReturnValue)
        .method("duplicate", &Interp::duplicateValue)
        .method("restore", &Interp::restoreValue)
        .method("error", &Interp::errorValue)
        .method("rethrow", &Interp::rethrowValue)
        .method("resolve", &Interp::resolveValue)
        .method("expr", &Interp::exprValue)
        .method("doWhileLoop", &Interp::doWhileLoopValue)
        .method("whileLoop", &Interp::whileLoopValue)
        .method("makeIterator", &Interp::makeIterator)
        .method("forLoop", &Interp::forLoopValue)
        .method("isMap", &Interp::isMap)
        .method("isArray", &Interp::isArray)
        .method("getMapValue", &Interp::getMapValue)
        .method("setMapValue", &Interp::setMapValue)
        .method("get", &Interp::getValue)
        .method("set", &Interp::setValue)
        .method("fcall", &Interp::fcallValue)
        .method("call", &Interp::callValue)
        .method("cnew", &Interp::cnewValue)
        .staticProperty("SBreak", &getSBreak, &setSBreak)
        .staticProperty("SContinue", &getSContinue, &setSContinue)
        .staticProperty("SReturn", &getSReturn, &setSReturn)
        .staticProperty("accessVar", &Interp::getAccessVar, &Interp::setAccessVar);
}

}  // namespace script
