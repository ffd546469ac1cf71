// Loops, iterators, index reads and collection literals of Interp.

#include "runtime/ArrayBase.h"
#include "runtime/ArrayObj.h"
#include "runtime/EnumValueMap.h"
#include "runtime/Function.h"
#include "runtime/IntIterator.h"
#include "runtime/IntMap.h"
#include "runtime/MapObj.h"
#include "runtime/ObjectMap.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Interp.h"

namespace script {

namespace {

std::string_view escapeIndex(std::string_view name) {
    if (name.size() >= 2 && name[0] == '_' && name[1] == '_') name.remove_prefix(2);
    return name;
}

// One step of an iterator read by name, with the range operator's own iterator served
// directly (its members cannot change).
bool iteratorHasNext(const rt::Dynamic& it) {
    if (auto* range = it.as<rt::IntIterator>()) return range->hasNext();
    // By name: the language iterates any object with hasNext and next.
    rt::Dynamic h = rt::callMethod(it, "hasNext", rt::Args());
    return !h.isNull() && rt::toInt(h) != 0;
}

rt::Dynamic iteratorNext(const rt::Dynamic& it) {
    if (auto* range = it.as<rt::IntIterator>()) return rt::Dynamic(range->next());
    // By name: the language iterates any object with hasNext and next.
    return rt::callMethod(it, "next", rt::Args());
}

// A map literal key's kinds.
bool isObjectKey(const rt::Dynamic& k) {
    if (k.isString()) return true;
    const rt::RefObj* o = k.asObject();
    if (!o) return false;
    const rt::ValueKind kind = o->valueKind();
    return kind != rt::ValueKind::Enum && kind != rt::ValueKind::Function;
}

bool isEnumKey(const rt::Dynamic& k) {
    const rt::RefObj* o = k.asObject();
    return o && o->valueKind() == rt::ValueKind::Enum;
}

// True when the body's value ends the loop: a break, or a return, which out keeps to hand
// on to the enclosing function.
bool passEnds(rt::Dynamic v, rt::Dynamic& out) {
    if (Interp::isBreak(v)) return true;
    if (!Interp::isReturn(v)) return false;
    out = std::move(v);
    return true;
}

}  // namespace

// Defined inline here, where the loops below are its only callers.
inline bool Interp::blockPass(const Node* block, rt::Dynamic& out) {
    // What evalBlock does, as the dispatch of the body would run it: the block is current
    // first, and a marker ends it after its declarations are undone.
    cur = block;
    const size_t old = declared.size();
    rt::Dynamic stop;
    for (const Node* s : block->list) {
        if (statementStops(s, stop)) {
            restore(old);
            return !passEnds(std::move(stop), out);
        }
    }
    if (declared.size() > old) restore(old);
    return true;
}

inline bool Interp::loopPass(const Node* body, rt::Dynamic& out) {
    if (body && body->op == NodeOp::Block) return blockPass(body, out);
    return !passEnds(dispatch(body), out);
}

rt::Dynamic Interp::whileLoop(const Node* cond, const Node* body) {
    const size_t old = declared.size();
    rt::Dynamic out;
    while (test(cond) && loopPass(body, out)) countStep();
    restore(old);
    return out;
}

rt::Dynamic Interp::doWhileLoop(const Node* cond, const Node* body) {
    const size_t old = declared.size();
    rt::Dynamic out;
    while (loopPass(body, out) && test(cond)) countStep();
    restore(old);
    return out;
}

rt::Dynamic Interp::forLoop(Name name, const Node* source, const Node* body) {
    const size_t old = declared.size();
    // Logged before the source runs, which still sees the earlier binding of the name.
    logDeclaration(name);
    rt::Dynamic it = makeIterator(expr(source));
    rt::Dynamic out;
    while (iteratorHasNext(it)) {
        declareLocal(name, iteratorNext(it));  // a new cell per pass, for closures
        if (!loopPass(body, out)) break;
        countStep();
    }
    restore(old);
    return out;
}

rt::Dynamic Interp::makeIterator(rt::Dynamic v) {
    if (v.isNull()) rt::nullObjectReference();
    if (v.as<rt::IntIterator>()) return v;
    // By name: the language iterates any object with iterator, hasNext and next.
    rt::Dynamic f = rt::readMember(v, "iterator", true);
    if (!f.isNull()) {
        v = rt::call(f, rt::Args());
        if (v.isNull()) rt::nullObjectReference();
    }
    if (rt::readMember(v, "hasNext", true).isNull() || rt::readMember(v, "next", true).isNull())
        error(ErrorDef::invalidIterator(rt::toText(v).str()));
    return v;
}

bool Interp::isMap(const rt::Dynamic& v) const {
    return rt::isMapValue(v);
}

bool Interp::isArray(const rt::Dynamic& v) const {
    return rt::isArrayValue(v);
}

rt::Dynamic Interp::getMapValue(const rt::Dynamic& map, const rt::Dynamic& key) const {
    if (!rt::isMapValue(map)) rt::invalidCast();
    return static_cast<rt::MapObj*>(map.asObject())->mapGet(key);
}

void Interp::setMapValue(const rt::Dynamic& map, const rt::Dynamic& key, const rt::Dynamic& value) const {
    if (!rt::isMapValue(map)) rt::invalidCast();
    static_cast<rt::MapObj*>(map.asObject())->mapSet(key, value);
}

rt::Dynamic Interp::evalIndex(const Node* n) {
    rt::Dynamic a = expr(n->a);
    rt::Dynamic i = expr(n->b);
    if (rt::RefObj* o = a.asObject()) {
        switch (o->valueKind()) {
        case rt::ValueKind::Map: return static_cast<rt::MapObj*>(o)->mapGet(i);
        case rt::ValueKind::Array: return static_cast<rt::ArrayBase*>(o)->get(rt::toInt(i));
        default: break;
        }
    }
    // Any other value is indexed by member name: the stored field, without accessors.
    rt::String key = rt::toText(i);
    // By name: the language indexes any object by member name.
    return applyAccessVar(rt::readMember(a, escapeIndex(key.view()), false));
}

rt::Dynamic Interp::evalArrayDecl(const Node* n) {
    std::vector<rt::Dynamic> items;
    items.reserve(n->list.size());
    for (const Node* e : n->list) items.push_back(expr(e));
    return rt::Dynamic(rt::makeArray(std::move(items)));
}

rt::Dynamic Interp::evalMapDecl(const Node* n) {
    bool allStrings = true, allInts = true, allObjects = true, allEnums = true;
    std::vector<rt::Dynamic> keys, values;
    for (const Node* e : n->list) {
        if (!e || e->op != NodeOp::Binop || e->text.view() != "=>") rt::throwError("=> expected");
        rt::Dynamic k = expr(e->a);
        rt::Dynamic v = expr(e->b);
        allStrings = allStrings && k.isString();
        allInts = allInts && k.isInt();
        allObjects = allObjects && isObjectKey(k);
        allEnums = allEnums && isEnumKey(k);
        keys.push_back(std::move(k));
        values.push_back(std::move(v));
    }
    rt::Ref<rt::MapObj> map;
    if (allInts)
        map = rt::make<rt::IntMap>();
    else if (allStrings)
        map = rt::make<rt::StringMap>();
    else if (allEnums)
        map = rt::make<rt::EnumValueMap>();
    else if (allObjects)
        map = rt::make<rt::ObjectMap>();
    else
        rt::throwError("Inconsistent key types");
    for (size_t i = 0; i < keys.size(); ++i) map->mapSet(keys[i], std::move(values[i]));
    return rt::Dynamic(std::move(map));
}

}  // namespace script
