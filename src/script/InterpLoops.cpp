// Loops, iterators, index reads and collection literals of Interp.

#include "runtime/ArrayBase.h"
#include "runtime/ArrayObj.h"
#include "runtime/EnumValueMap.h"
#include "runtime/Function.h"
#include "runtime/IntIterator.h"
#include "runtime/IntMap.h"
#include "runtime/IteratorWalk.h"
#include "runtime/MapObj.h"
#include "runtime/NativeIterator.h"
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

// Whether a loop's iterator has another item: an engine iterator answers by type; the
// answer of a script's object counts when it is not null and its number is not 0.
bool iteratorHasNext(rt::IteratorWalk& it) {
    if (rt::NativeIterator* native = it.native()) return native->hasNext();
    const rt::Dynamic h = it.hasNextAnswer();
    return !h.isNull() && rt::toInt(h) != 0;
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

// Whether n, a loop's test, reads only constants and names (listed in names, at most most of
// them) through the built-in operators that assign nothing; false for any other test.
bool plainTest(const Node* n, const Node** names, size_t& count, size_t most, int depth) {
    if (!n || depth > 8) return false;
    switch (n->op) {
    case NodeOp::Const: return true;
    case NodeOp::Ident:
        if (count == most) return false;
        names[count++] = n;
        return true;
    case NodeOp::Not:
    case NodeOp::Neg:
    case NodeOp::BitNot: return plainTest(n->a, names, count, most, depth + 1);
    case NodeOp::Binop:
        return n->bin < BinopId::Assign && plainTest(n->a, names, count, most, depth + 1) &&
               plainTest(n->b, names, count, most, depth + 1);
    default: return false;
    }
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
inline bool Interp::passStatements(const NodeSpan<Node*>& list, size_t i, size_t base, rt::Dynamic& out, bool& more) {
    for (; i < list.size(); ++i) {
        const Node* s = list[i];
        // As statementStops, with the declarations of the block told apart first.
        if (s && runInPlace(s)) continue;
        if (s && s->op == NodeOp::Var) {
            if (s->plainRun != 0) {
                // Its run of declarations at once, where the last pass left their cells; a
                // declaration that could not be declared so goes the general way.
                i += declareRun(&list[i], s->plainRun);
                if (i == list.size() || !list[i] || list[i]->op != NodeOp::Var) {
                    --i;
                    continue;
                }
                s = list[i];
            }
            checkStack();
            cur = s;
            if (!declareKept(s)) declareVar(s);
            continue;
        }
        rt::Dynamic v = dispatch(s);
        if (isStop(v)) {
            restore(base);
            more = !passEnds(std::move(v), out);
            return false;
        }
    }
    return true;
}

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

bool Interp::runsPass(const Node* block, rt::Dynamic& out) {
    cur = block;
    const size_t old = declared.size();
    bool more = true;
    if (!passStatements(block->list, 0, old, out, more)) return more;
    if (declared.size() > old) restore(old);
    return true;
}

inline bool Interp::loopPass(const Node* body, rt::Dynamic& out) {
    if (body && body->op == NodeOp::Block) return body->startsRuns ? runsPass(body, out) : blockPass(body, out);
    return !passEnds(dispatch(body), out);
}

rt::Dynamic Interp::whileLoop(const Node* cond, const Node* body) {
    const size_t old = declared.size();
    rt::Dynamic out;
    if (!body || !body->startsRuns || !carryLoop(cond, body, out))
        while (test(cond) && loopPass(body, out)) countStep();
    restore(old);
    return out;
}

bool Interp::carryLoop(const Node* cond, const Node* body, rt::Dynamic& out) {
    CarriedRun run;
    if (!mayCarry(cond, body, run)) return false;
    const size_t old = declared.size();
    while (test(cond) && carryPass(body, out, run, old)) countStep();
    return true;
}

bool Interp::mayCarry(const Node* cond, const Node* body, CarriedRun& run) {
    if (opsChanged_ || !body || body->op != NodeOp::Block || body->list.empty()) return false;
    const Node* first = body->list[0];
    if (!first || first->plainRun < 2 || !plainTest(cond, run.tested, run.testedCount, CarriedRun::kMostTested, 0))
        return false;
    run.first = &body->list[0];
    run.count = first->plainRun;
    for (size_t t = 0; t < run.testedCount; ++t)
        for (size_t j = 0; j < run.count; ++j)
            if (run.tested[t]->name == run.first[j]->name) return false;
    return true;
}

bool Interp::carryPass(const Node* block, rt::Dynamic& out, CarriedRun& run, size_t base) {
    cur = block;
    size_t i = 0;
    if (run.carried) {
        i = declareCarried(run, base);
        run.carried = 0;
    }
    bool more = true;
    if (!passStatements(block->list, i, base, out, more)) return more;
    if (declared.size() >= base + run.count) {
        restore(base + run.count);
        if (mayStay(run, base)) {
            run.carried = run.count;
            return true;
        }
    }
    if (declared.size() > base) restore(base);
    return true;
}

bool Interp::mayStay(CarriedRun& run, size_t base) {
    if (opsChanged_ || declared.size() != base + run.count) return false;
    // Each local as the run declared it, in a cell only the map holds, with a value whose
    // release nothing could tell.
    size_t size = 0;
    const Locals::Entry* entries = locals->ownEntries(size);
    const Declared* d = declared.data() + base;
    const Node* const* first = run.first;
    for (size_t j = 0, count = run.count; j < count; ++j) {
        const uint32_t at = d[j].slot;
        if (at >= size || !d[j].old.isNull()) return false;
        const Locals::Entry& e = entries[at];
        Cell* const cell = e.cell;
        if (e.name != d[j].n || first[j]->name != e.name || !cell || cell->refCount() != 1 || cell->r.isObject() ||
            cell->r.isString())
            return false;
        run.cells[j] = cell;
    }
    // The test reads no object, whose comparisons and text may run code.
    for (size_t t = 0; t < run.testedCount; ++t) {
        const rt::Dynamic* v = findNamed(run.tested[t]);
        if (!v || v->isObject()) return false;
    }
    return true;
}

size_t Interp::declareCarried(const CarriedRun& run, size_t base) {
    size_t done = 0;
    for (const size_t count = run.count; done < count; ++done) {
        const Node* n = run.first[done];
        cur = n;
        const rt::Dynamic* init = plainValue(n->a);
        if (!init) break;
        run.cells[done]->r = *init;
    }
    // The others end now, as they would have before the test: their values carry no count.
    if (done < run.count) restore(base + done);
    return done;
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
    rt::IteratorWalk it(makeIterator(expr(source)));
    rt::Dynamic out;
    while (iteratorHasNext(it)) {
        declareLocal(name, it.next());  // a new cell per pass, for closures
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
    if (rt::NativeIterator::of(v)) return v;  // an engine iterator answers both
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
