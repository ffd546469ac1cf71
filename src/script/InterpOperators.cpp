// The operator table and assignment of Interp.

#include <array>
#include <cmath>
#include <cstdint>

#include "runtime/AnonObj.h"
#include "runtime/ArrayBase.h"
#include "runtime/Function.h"
#include "runtime/IntIterator.h"
#include "runtime/MapObj.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Interp.h"
#include "script/TreeValues.h"

namespace script {

namespace {

std::string_view escapeMemberName(std::string_view name) {
    if (name.size() >= 2 && name[0] == '_' && name[1] == '_') name.remove_prefix(2);
    return name;
}

// binopText as a view, measured once rather than at every compound assignment.
std::string_view binopTextView(BinopId id) {
    static const std::array<std::string_view, kBinopCount> texts = [] {
        std::array<std::string_view, kBinopCount> t;
        for (int i = 0; i < kBinopCount; ++i) t[i] = binopText(static_cast<BinopId>(i));
        return t;
    }();
    return texts[static_cast<int>(id)];
}

// fmod of two whole numbers within 2^53 is their integer remainder, which is far cheaper
// than the library call. A zero result may lose its sign; the numeric rule makes Int 0 of
// either zero.
[[gnu::always_inline]] inline double remainderOf(double a, double b) {
    constexpr double kExact = 9007199254740992.0;
    if (std::fabs(a) <= kExact && std::fabs(b) <= kExact) {
        const auto ia = static_cast<int64_t>(a), ib = static_cast<int64_t>(b);
        if (ib != 0 && static_cast<double>(ia) == a && static_cast<double>(ib) == b) {
            // Within 32 bits the division is the processor's faster one (-1 divides
            // everything, and would overflow the narrow division of INT32_MIN).
            if (ia == static_cast<int32_t>(ia) && ib == static_cast<int32_t>(ib) && ib != -1)
                return static_cast<double>(static_cast<int32_t>(ia) % static_cast<int32_t>(ib));
            return static_cast<double>(ia % ib);
        }
    }
    return std::fmod(a, b);
}

// Interp::arithmeticOf, inlined into the steps of prepared arithmetic as tests that each
// step's operator decides, without a call and a shared jump through a table.
[[gnu::always_inline]] inline double stepArithmetic(BinopId op, double a, double b) {
    if (op == BinopId::Add) return a + b;
    if (op == BinopId::Mul) return a * b;
    if (op == BinopId::Sub) return a - b;
    if (op == BinopId::Div) return a / b;
    return remainderOf(a, b);
}

// One operator of the arithmetic steps, written out where the operator is known.
template <BinopId Op>
[[gnu::always_inline]] inline double applied(double a, double b) {
    if constexpr (Op == BinopId::Add)
        return a + b;
    else if constexpr (Op == BinopId::Sub)
        return a - b;
    else if constexpr (Op == BinopId::Mul)
        return a * b;
    else if constexpr (Op == BinopId::Div)
        return a / b;
    else
        return remainderOf(a, b);
}

int32_t shiftCount(const rt::Dynamic& r) {
    return rt::toInt(r) & 31;
}

}  // namespace

double Interp::arithmeticOf(BinopId id, double a, double b) noexcept {
    switch (id) {
    case BinopId::Add: return a + b;
    case BinopId::Sub: return a - b;
    case BinopId::Mul: return a * b;
    case BinopId::Div: return a / b;
    default: return remainderOf(a, b);
    }
}

namespace {

// The plain operators on two values (the value functions of the compound assignments).
rt::Dynamic applyBinop(BinopId id, const rt::Dynamic& l, const rt::Dynamic& r) {
    using rt::Dynamic;
    if (Interp::isArithmetic(id) && l.isNumber() && r.isNumber())
        return Interp::numberOf(Interp::arithmeticOf(id, l.asNumber(), r.asNumber()));
    switch (id) {
    case BinopId::Add:
        if (l.isInt() && r.isInt()) return Dynamic::number(double(l.asInt()) + double(r.asInt()));
        return rt::dynamicAdd(l, r);
    case BinopId::Sub: return Dynamic::number(rt::toNumber(l) - rt::toNumber(r));
    case BinopId::Mul: return Dynamic::number(rt::toNumber(l) * rt::toNumber(r));
    case BinopId::Div: return Dynamic::number(rt::toNumber(l) / rt::toNumber(r));
    case BinopId::Mod: return Dynamic::number(remainderOf(rt::toNumber(l), rt::toNumber(r)));
    case BinopId::And: return Dynamic(rt::toInt(l) & rt::toInt(r));
    case BinopId::Or: return Dynamic(rt::toInt(l) | rt::toInt(r));
    case BinopId::Xor: return Dynamic(rt::toInt(l) ^ rt::toInt(r));
    case BinopId::Shl: return Dynamic(static_cast<int32_t>(static_cast<uint32_t>(rt::toInt(l)) << shiftCount(r)));
    case BinopId::Shr: return Dynamic(rt::toInt(l) >> shiftCount(r));
    case BinopId::UShr: return Dynamic(static_cast<int32_t>(static_cast<uint32_t>(rt::toInt(l)) >> shiftCount(r)));
    default: return Dynamic();
    }
}

}  // namespace

void Interp::initOps() {
    for (OpEntry& e : ops_) e = OpEntry{};
    extraOps_.clear();
    opsChanged_ = false;
}

const Interp::OpEntry* Interp::findOp(const rt::String& text) const {
    return const_cast<Interp*>(this)->findOp(text);
}

Interp::OpEntry* Interp::findOp(const rt::String& text) {
    BinopId id = binopOf(text.view());
    if (id != BinopId::Unknown) return &ops_[static_cast<int>(id)];
    for (auto& e : extraOps_)
        if (e.first == text) return &e.second;
    return nullptr;
}

void Interp::assignOp(const rt::String& op, rt::Dynamic fop) {
    OpEntry entry{OpEntry::Kind::AssignWith, std::move(fop)};
    if (OpEntry* e = findOp(op))
        *e = std::move(entry);
    else
        extraOps_.emplace_back(op, std::move(entry));
    opsChanged_ = true;
}

rt::Dynamic Interp::customBinop(const Node* n) {
    const OpEntry* entry = n->bin != BinopId::Unknown ? &ops_[static_cast<int>(n->bin)] : findOp(n->text);
    if (!entry || entry->kind == OpEntry::Kind::Missing) error(ErrorDef::invalidOp(n->text.str()));
    OpEntry keep = *entry;  // the call may change the table
    return runEntry(keep, n);
}

rt::Dynamic Interp::runEntry(const OpEntry& entry, const Node* n) {
    switch (entry.kind) {
    case OpEntry::Kind::Builtin: return binop(n->bin, n->a, n->b);
    case OpEntry::Kind::AssignWith: return evalAssignOp(n->a, n->b, BinopId::Unknown, &entry.fn, n->text.view());
    case OpEntry::Kind::Custom: {
        rt::Dynamic l = TreeValues::expr(n->a ? n->a->src : nullptr);
        rt::Dynamic r = TreeValues::expr(n->b ? n->b->src : nullptr);
        return rt::call(entry.fn, {l, r});
    }
    case OpEntry::Kind::Missing: break;
    }
    error(ErrorDef::invalidOp(n->text.str()));
}

rt::Dynamic Interp::binop(BinopId id, const Node* e1, const Node* e2) {
    using rt::Dynamic;
    // The operators that decide themselves when their operands are evaluated.
    if (id >= BinopId::BoolOr && id != BinopId::Range) return controlBinop(id, e1, e2);
    // Operands that reading cannot change or fail are taken where they are held, without
    // copies or count changes, when neither is an object: on any other values the
    // operators run no code that could change them meanwhile.
    if (const Dynamic* pl = peek(e1); pl && !pl->isObject()) {
        if (const Dynamic* pr = peek(e2); pr && !pr->isObject()) {
            cur = e2->op == NodeOp::Field ? e2->a : e2;  // the last node the walk reads
            return binopValues(id, *pl, *pr);
        }
    }
    Dynamic l = operand(e1);
    Dynamic r = operand(e2);
    return binopValues(id, l, r);
}

inline rt::Dynamic Interp::binopValues(BinopId id, const rt::Dynamic& l, const rt::Dynamic& r) {
    if (l.isInt() && r.isInt()) {
        // Two Ints: sums, differences and products are exact in 64 bits and round to a
        // double once, as the double arithmetic of the general case does.
        const int64_t a = l.asInt(), b = r.asInt();
        if (isPlainOperator(id)) return plainOperator<int64_t>(id, a, b);
        if (id == BinopId::Mod && b != 0) return intNumber(a % b);
    }
    if (l.isNumber() && r.isNumber()) {
        // Int or Float, not both Int (those were answered above, but for / and a % by
        // zero): the arithmetic and comparisons of the value model, inline.
        const double a = l.asNumber(), b = r.asNumber();
        if (isPlainOperator(id)) return plainOperator<double>(id, a, b);
        if (id == BinopId::Div) return numberOf(a / b);
        if (id == BinopId::Mod) return numberOf(remainderOf(a, b));
    }
    return valueBinop(id, l, r);
}

rt::Dynamic Interp::stepsBinop(const Node* n) {
    if (rt::Dynamic v; runSteps(*n->extra, n->bin, v)) return v;
    // The node was current as the walk would have made it; the walk now does so again.
    cur = n;
    return binop(n->bin, n->a, n->b);
}

rt::Dynamic Interp::nameNumberBinop(const Node* n) {
    const Node* name = n->a;
    const Node* number = n->b;
    // Only the entry remembered at the name is tried, and only numbers: anything else is
    // binop's, whose call is then all this function makes, so that it keeps almost no frame.
    const std::vector<Locals::Entry>& entries = locals->entries();
    if (const uint32_t at = name->localSlot; at < entries.size() && entries[at].name == name->name) {
        if (const Cell* cell = entries[at].cell) {
            const rt::Dynamic& l = cell->r;
            const rt::Dynamic& r = number->value;
            // Both operands read, as the walk leaves it.
            if (l.isInt() && r.isInt()) {
                cur = number;
                return plainOperator<int64_t>(n->bin, l.asInt(), r.asInt());
            }
            if (l.isNumber()) {
                cur = number;
                return plainOperator<double>(n->bin, l.asNumber(), r.asNumber());
            }
        }
    }
    return binop(n->bin, name, number);
}

bool Interp::runSteps(const NodeExtra& x, BinopId top, rt::Dynamic& out) {
    // The value on top is held apart from those below it, so that a chain of operators
    // with leaves on their right, the common shape, never goes through memory.
    double acc;
    double below[NodeExtra::kMostStacked];
    double* sp = below;  // past the value under the top
    // Nothing below changes the map: it is read through one pointer.
    Locals& map = *locals;
    auto read = [&](const Node* leaf, double& to) __attribute__((always_inline)) {
        const rt::Dynamic* v = nullptr;
        if (Locals::Entry* e = map.find(leaf->name, leaf->localSlot); e && e->cell)
            v = &e->cell->r;
        else
            v = lookUpNamed(leaf);
        if (!v || !v->isNumber()) return false;
        to = v->asNumber();
        return true;
    };
    // Each value the walk would make goes through numberOf and back to a double unchanged,
    // so the doubles alone give the walk's result. The steps start with a leaf and end
    // with the top operator; each between is one case of one jump: its kind and operator
    // together.
    using K = ArithmeticStep::Kind;
    constexpr auto code = ArithmeticStep::codeOf;
    const ArithmeticStep* s = x.steps.data();
    const ArithmeticStep* const last = s + x.steps.size() - 1;
    if (s->kind == K::Number)
        acc = s->number;
    else if (!read(s->leaf, acc))
        return false;
    double b;
    for (++s; s != last; ++s) {
        switch (s->code) {
        case code(K::Number, BinopId::Unknown):
            *sp++ = acc;
            acc = s->number;
            continue;
        case code(K::Name, BinopId::Unknown):
            *sp++ = acc;
            if (!read(s->leaf, acc)) return false;
            continue;
        case code(K::Operator, BinopId::Add): acc = applied<BinopId::Add>(*--sp, acc); continue;
        case code(K::Operator, BinopId::Sub): acc = applied<BinopId::Sub>(*--sp, acc); continue;
        case code(K::Operator, BinopId::Mul): acc = applied<BinopId::Mul>(*--sp, acc); continue;
        case code(K::Operator, BinopId::Div): acc = applied<BinopId::Div>(*--sp, acc); continue;
        case code(K::Operator, BinopId::Mod): acc = applied<BinopId::Mod>(*--sp, acc); continue;
        case code(K::WithNumber, BinopId::Add): acc = applied<BinopId::Add>(acc, s->number); continue;
        case code(K::WithNumber, BinopId::Sub): acc = applied<BinopId::Sub>(acc, s->number); continue;
        case code(K::WithNumber, BinopId::Mul): acc = applied<BinopId::Mul>(acc, s->number); continue;
        case code(K::WithNumber, BinopId::Div): acc = applied<BinopId::Div>(acc, s->number); continue;
        case code(K::WithNumber, BinopId::Mod): acc = applied<BinopId::Mod>(acc, s->number); continue;
        default:
            // WithName: the name's value, then the operator.
            if (!read(s->leaf, b)) return false;
            acc = stepArithmetic(s->op, acc, b);
            continue;
        }
    }
    // The last step is the top operator.
    double a = acc;
    switch (last->kind) {
    case K::WithNumber: b = last->number; break;
    case K::WithName:
        if (!read(last->leaf, b)) return false;
        break;
    default:
        b = acc;
        a = *--sp;
        break;
    }
    cur = x.lastLeaf;
    if (isComparison(top))
        out = boolValue(comparisonOf(top, a, b));
    else
        out = numberOf(stepArithmetic(top, a, b));
    return true;
}

rt::Dynamic Interp::controlBinop(BinopId id, const Node* e1, const Node* e2) {
    using rt::Dynamic;
    // `object.field op= constant` on a plain native field: in place, past the general
    // compound assignment.
    if (id >= BinopId::AddAssign && id <= BinopId::ModAssign && e1 && e2 && e1->op == NodeOp::Field) {
        const auto base = static_cast<BinopId>(static_cast<int>(id) - static_cast<int>(BinopId::AddAssign));
        if (rt::Dynamic v; fieldArithmetic(e1, e2, base, v)) return v;
    }
    switch (id) {
    case BinopId::BoolOr: {
        Dynamic l = expr(e1);
        if (!rt::dynamicNotEquals(l, Dynamic(true))) return Dynamic(true);
        return Dynamic(truth(expr(e2)));
    }
    case BinopId::BoolAnd: {
        Dynamic l = expr(e1);
        if (!truth(l)) return Dynamic(false);
        return Dynamic(truth(expr(e2)));
    }
    case BinopId::Assign: return assign(e1, e2);
    case BinopId::AddAssign:
    case BinopId::SubAssign:
    case BinopId::MulAssign:
    case BinopId::DivAssign:
    case BinopId::ModAssign:
    case BinopId::AndAssign:
    case BinopId::OrAssign:
    case BinopId::XorAssign:
    case BinopId::ShlAssign:
    case BinopId::ShrAssign:
    case BinopId::UShrAssign: return evalAssignOp(e1, e2, baseOfAssign(id), nullptr, binopTextView(id));
    default: {
        // An entry without an operator of its own (Unknown): operands evaluated, null.
        rt::Dynamic l = operand(e1);
        rt::Dynamic r = operand(e2);
        return valueBinop(id, l, r);
    }
    }
}

rt::Dynamic Interp::valueBinop(BinopId id, const rt::Dynamic& l, const rt::Dynamic& r) {
    using rt::Dynamic;
    switch (id) {
    case BinopId::Sub: return Dynamic::number(rt::toNumber(l) - rt::toNumber(r));
    case BinopId::Eq: return boolValue(rt::dynamicEquals(l, r));
    case BinopId::Neq: return boolValue(rt::dynamicNotEquals(l, r));
    case BinopId::Lt: return boolValue(rt::dynamicLess(l, r));
    case BinopId::Gt: return boolValue(rt::dynamicLess(r, l));
    case BinopId::Le: return boolValue(rt::dynamicLessOrEqual(l, r));
    case BinopId::Ge: return boolValue(rt::dynamicLessOrEqual(r, l));
    case BinopId::Range: {
        int32_t lo = rt::toInt(l), hi = rt::toInt(r);
        return Dynamic(rt::make<rt::IntIterator>(lo, hi));
    }
    default: return applyBinop(id, l, r);
    }
}

void Interp::storeName(Name n, Cell* cell, rt::Dynamic v) {
    if (cell) {
        cell->r = std::move(v);
        return;
    }
    variables->set(n->text, std::move(v));
}

rt::Dynamic Interp::assign(const Node* target, const Node* value) {
    rt::Dynamic v = operand(value);
    switch (target ? target->op : NodeOp::Const) {
    case NodeOp::Ident: {
        Locals::Entry* e = locals->find(target->name, target->localSlot);
        if (e && e->cell)
            e->cell->r = v;
        else if (e && !e->value.isNull())
            // By name: a locals map is script-writable: an entry a script set to its own record is
            // read and written through its r, as a cell is.
            rt::writeMember(rt::Dynamic(e->value), "r", v, true);
        else
            variables->set(target->name->text, v);
        return v;
    }
    case NodeOp::Field: {
        // An anonymous object that an identifier names is written where it is held: the
        // store runs no code.
        if (const Node* id = target->a; id && id->op == NodeOp::Ident) {
            if (const rt::Dynamic* held = findNamed(id)) {
                cur = id;
                if (rt::AnonObj* a = rt::AnonObj::of(held->asObject())) {
                    storeAnonField(*a, target->member, target, v);
                    return v;
                }
                rt::Dynamic o = *held;
                return set(o, target->name, target->member, std::move(v), target);
            }
        }
        rt::Dynamic o = expr(target->a);
        return set(o, target->name, target->member, std::move(v), target);
    }
    case NodeOp::Index: {
        rt::Dynamic a = expr(target->a);
        rt::Dynamic i = expr(target->b);
        if (rt::isMapValue(a))
            static_cast<rt::MapObj*>(a.asObject())->mapSet(i, v);
        else if (rt::isArrayValue(a))
            static_cast<rt::ArrayBase*>(a.asObject())->set(rt::toInt(i), v);
        else
            // By name: the language indexes any object by member name.
            rt::writeMember(a, escapeMemberName(rt::toText(i).view()), v, false);
        return v;
    }
    default: error(ErrorDef::invalidOp("="));
    }
}

rt::Dynamic Interp::evalAssignOp(const Node* target, const Node* value, BinopId base, const rt::Dynamic* fop,
                                 std::string_view opText) {
    auto combine = [&](const rt::Dynamic& l, const rt::Dynamic& r) {
        if (fop) return rt::call(*fop, {l, r});
        return applyBinop(base, l, r);
    };
    switch (target ? target->op : NodeOp::Const) {
    case NodeOp::Ident: {
        // The cell is chosen before anything is evaluated.
        Locals::Entry* e = locals->find(target->name, target->localSlot);
        // A cell, the common holder, is held through its own reference, counted inline.
        rt::Ref<Cell> cell = e && e->cell ? rt::Ref<Cell>(e->cell) : nullptr;
        rt::Dynamic holder = e && !e->cell ? e->value : rt::Dynamic();
        rt::Dynamic old = expr(target);
        rt::Dynamic r = expr(value);
        rt::Dynamic v = combine(old, r);
        if (cell)
            cell->r = v;
        else if (!holder.isNull())
            // By name: a locals map is script-writable: an entry a script set to its own record is
            // read and written through its r, as a cell is.
            rt::writeMember(holder, "r", v, true);
        else
            variables->set(target->name->text, v);
        return v;
    }
    case NodeOp::Field: {
        if (rt::Dynamic v; !fop && value && fieldArithmetic(target, value, base, v)) return v;
        rt::Dynamic o = dispatch(target->a);
        rt::Dynamic old = get(o, target->name, target->member, target);
        rt::Dynamic r = operand(value);
        rt::Dynamic v = combine(old, r);
        return set(o, target->name, target->member, std::move(v), target);
    }
    case NodeOp::Index: {
        rt::Dynamic a = expr(target->a);
        rt::Dynamic i = expr(target->b);
        if (rt::isMapValue(a)) {
            auto* m = static_cast<rt::MapObj*>(a.asObject());
            rt::Dynamic old = m->mapGet(i);
            rt::Dynamic r = expr(value);
            rt::Dynamic v = combine(old, r);
            m->mapSet(i, v);
            return v;
        }
        if (rt::isArrayValue(a)) {
            auto* arr = static_cast<rt::ArrayBase*>(a.asObject());
            const int32_t index = rt::toInt(i);
            rt::Dynamic old = arr->get(index);
            rt::Dynamic r = expr(value);
            rt::Dynamic v = combine(old, r);
            arr->set(index, v);
            return v;
        }
        rt::String key = rt::toText(i);
        // By name: the language indexes any object by member name.
        rt::Dynamic old = applyAccessVar(rt::readMember(a, escapeMemberName(key.view()), false));
        rt::Dynamic r = expr(value);
        rt::Dynamic v = combine(old, r);
        rt::writeMember(a, escapeMemberName(key.view()), v, false);
        return v;
    }
    default: error(ErrorDef::invalidOp(std::string(opText)));
    }
}

rt::Dynamic Interp::increment(const Node* e, bool prefix, int32_t delta) {
    if (e) cur = e;
    switch (e ? e->op : NodeOp::Const) {
    case NodeOp::Ident: {
        Locals::Entry* entry = locals->find(e->name, e->localSlot);
        if (entry && entry->cell && entry->cell->r.isNumber()) {
            // A number in a local cell: the common counter.
            Cell* cell = entry->cell;
            rt::Dynamic old = cell->r;
            cell->r = numberOf(old.asNumber() + delta);
            return prefix ? cell->r : old;
        }
        rt::Dynamic holder = entry ? entry->value : rt::Dynamic();
        rt::Dynamic old;
        if (Cell* cell = Cell::of(holder))
            old = cell->r;
        else if (!holder.isNull())
            // By name: a locals map is script-writable: an entry a script set to its own record is
            // read and written through its r, as a cell is.
            old = rt::readMember(holder, "r", true);
        else
            old = variables->get(e->name->text);
        rt::Dynamic now = rt::dynamicAddInt(old, delta);
        if (Cell* cell = Cell::of(holder))
            cell->r = now;
        else if (!holder.isNull())
            rt::writeMember(holder, "r", now, true);
        else
            variables->set(e->name->text, now);
        return prefix ? now : old;
    }
    case NodeOp::Field: {
        // An anonymous object that an identifier names is changed where it is held: with
        // a hook of known effect, which passes the field's value unchanged without
        // running, nothing in between runs code.
        if (const Node* id = e->a; accessVarKnown_ && id && id->op == NodeOp::Ident) {
            const rt::Dynamic* held = findNamed(id);
            rt::AnonObj* a = held ? rt::AnonObj::of(held->asObject()) : nullptr;
            const rt::Dynamic* field = a ? anonField(*a, e->member, e) : nullptr;
            if (a && (!field || passesAccessVar(*field))) {
                cur = id;
                rt::Dynamic old = field ? *field : rt::Dynamic();
                rt::Dynamic now = rt::dynamicAddInt(old, delta);
                storeAnonField(*a, e->member, e, now);
                return prefix ? now : old;
            }
        }
        rt::Dynamic o = expr(e->a);
        rt::Dynamic old = get(o, e->name, e->member, e);
        rt::Dynamic now = rt::dynamicAddInt(old, delta);
        set(o, e->name, e->member, now, e);
        return prefix ? now : old;
    }
    case NodeOp::Index: {
        rt::Dynamic a = expr(e->a);
        rt::Dynamic i = expr(e->b);
        int32_t old;
        int32_t now;
        if (rt::isMapValue(a)) {
            auto* m = static_cast<rt::MapObj*>(a.asObject());
            old = rt::toInt(m->mapGet(i));
            now = rt::wrapAdd(old, delta);
            m->mapSet(i, rt::Dynamic(now));
        } else if (rt::isArrayValue(a)) {
            auto* arr = static_cast<rt::ArrayBase*>(a.asObject());
            const int32_t index = rt::toInt(i);
            old = rt::toInt(arr->get(index));
            now = rt::wrapAdd(old, delta);
            arr->set(index, rt::Dynamic(now));
        } else {
            rt::String key = rt::toText(i);
            // By name: the language indexes any object by member name.
            old = rt::toInt(applyAccessVar(rt::readMember(a, escapeMemberName(key.view()), false)));
            now = rt::wrapAdd(old, delta);
            rt::writeMember(a, escapeMemberName(key.view()), rt::Dynamic(now), false);
        }
        return rt::Dynamic(prefix ? now : old);
    }
    default: error(ErrorDef::invalidOp(delta >= 1 ? "++" : "--"));
    }
}

}  // namespace script
