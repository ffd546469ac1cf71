#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Error.h"
#include "script/Expr.h"
#include "script/Locals.h"
#include "script/Names.h"
#include "script/NodeTree.h"
#include "script/ScriptBudget.h"
#include "script/StackLimit.h"

namespace rt {
class AnonObj;
}

namespace script {

class ScriptFunction;

// Runs parsed scripts by walking their trees. Each tree is prepared once (NodeTree: names
// interned, operators resolved, member lookups cached per node); evaluation follows the
// tree node by node. `break`, `continue` and `return` travel as the marker values SBreak,
// SContinue and SReturn; errors are thrown as rt::ScriptException, the interpreter's own
// as script.Error values carrying the position of the current node.
//
// One interpreter serves nested runs: execute saves and restores its state around each.
class Interp : public rt::RefObj {
    RT_CLASS(Interp)
public:
    // One entry of the undo log of local declarations.
    struct Declared {
        Name n;
        rt::Dynamic old;  // the cell the name had before, or null
        // Where the name's entry sat in the locals map, tried first when it is put back.
        uint32_t slot = 0;
        Declared(Name name, rt::Dynamic was, uint32_t at = 0) noexcept : n(name), old(std::move(was)), slot(at) {}
        // A name that had no cell: built in place, with no value to move.
        Declared(Name name, uint32_t at) noexcept : n(name), slot(at) {}
    };

    // A null map gives a fresh one holding null, true, false and trace.
    explicit Interp(rt::Ref<rt::StringMap> variables = nullptr);
    ~Interp() override;

    rt::Ref<rt::StringMap> variables;
    rt::Ref<Locals> locals;
    int32_t depth = 0;
    bool inTry = false;
    std::vector<Declared> declared;
    rt::Dynamic returnValue;
    // The node whose evaluation began last (never reset on exit).
    const Node* cur = nullptr;

    // ---- markers and the value-access hook -------------------------------------------
    static const rt::Dynamic& SBreak();
    static const rt::Dynamic& SContinue();
    static const rt::Dynamic& SReturn();
    static void setMarker(int which, rt::Dynamic value);
    static bool isBreak(const rt::Dynamic& v) noexcept { return v.asObject() == breakPtr_ && v.isObject(); }
    static bool isContinue(const rt::Dynamic& v) noexcept { return v.asObject() == continuePtr_ && v.isObject(); }
    static bool isReturn(const rt::Dynamic& v) noexcept { return v.asObject() == returnPtr_ && v.isObject(); }
    static bool isStop(const rt::Dynamic& v) noexcept {
        const rt::RefObj* o = v.asObject();
        return o && (o == breakPtr_ || o == continuePtr_ || o == returnPtr_);
    }
    // The hook every value read out of an object passes through; identity by default (and
    // when set to null).
    static rt::Dynamic getAccessVar();
    static void setAccessVar(rt::Dynamic hook);
    // A native hook that returns every value unchanged but objects of class `changes` (and
    // of its subclasses): the shortcuts that read values where they are held stay on for
    // every other value. Setting the same hook again later, by name from a script, keeps
    // what it declared.
    static void setNativeAccessVar(rt::Dynamic hook, const rt::ClassInfo& changes);
    static rt::Dynamic applyAccessVar(rt::Dynamic v) {
        if (passesAccessVar(v)) return v;
        return callAccessVar(std::move(v));
    }
    // Whether the hook is known to return v itself: always with the default, for any value
    // but an object of the declared class with a native hook, never with a hook of unknown
    // effect (a script's).
    [[gnu::always_inline]] static bool passesAccessVar(const rt::Dynamic& v) noexcept {
        if (accessVarIsDefault_) return true;
        return accessVarChanges_ && (!v.isObject() || !accessVarMayChange(*v.asObject()));
    }

    // A whole number from -1 to 255 is held as an Int, any other result as a Float.
    [[gnu::always_inline]] static rt::Dynamic numberOf(double v) noexcept {
        if (v >= -1.0 && v <= 255.0) {
            const auto i = static_cast<int32_t>(v);
            if (static_cast<double>(i) == v) return smallInt(i);
        }
        return rt::Dynamic(v);
    }
    // numberOf for a whole number exact in 64 bits.
    [[gnu::always_inline]] static rt::Dynamic intNumber(int64_t v) noexcept {
        if (v >= -1 && v <= 255) return smallInt(static_cast<int32_t>(v));
        return rt::Dynamic(static_cast<double>(v));
    }
    // The Int value i, from -1 to 255, and the Bool value b, as copies of values made once
    // (by the first interpreter): a copy is stored whole, where a value built in place is
    // stored in parts that the next read of the whole value cannot take from the stores
    // in flight, and waits for them.
    [[gnu::always_inline]] static const rt::Dynamic& smallInt(int32_t i) noexcept {
        return std::launder(reinterpret_cast<const rt::Dynamic*>(smallValues_))[i + 1];
    }
    [[gnu::always_inline]] static const rt::Dynamic& boolValue(bool b) noexcept {
        return std::launder(reinterpret_cast<const rt::Dynamic*>(smallValues_))[kSmallInts + (b ? 1 : 0)];
    }

    // The arithmetic operators (+ - * / %) of the table.
    static bool isArithmetic(BinopId id) noexcept { return id <= BinopId::Mod; }
    // The arithmetic of two numbers, as a double that numberOf turns into the operator's
    // value.
    static double arithmeticOf(BinopId id, double a, double b) noexcept;

    // rt::toBool, with the Bool that conditions mostly yield answered inline.
    static bool truth(const rt::Dynamic& v) { return v.isBool() ? v.asBool() : rt::toBool(v); }

    // ---- running -----------------------------------------------------------------------
    // Runs one script with the given locals map (a new empty one when null).
    rt::Dynamic execute(const ExprPtr& e, rt::Ref<Locals> locals = nullptr);
    rt::Dynamic exprReturn(const Node* n);
    rt::Dynamic expr(const Node* n);
    rt::Dynamic resolve(Name name);
    // The name in variables, once the locals are known not to hold it.
    rt::Dynamic resolveVariable(Name name);
    // The same for an identifier node, remembering where the name was found.
    rt::Dynamic resolveVariable(const Node* n);
    // The value resolveVariable(n) would copy, in place, or null when variables has no
    // such name. Valid until the next change of variables.
    [[gnu::always_inline]] const rt::Dynamic* findVariable(const Node* n) {
        // Variables are mostly read far more often than keys are added to them: the entry's
        // position holds as long as the map's stamp does.
        const rt::StringMap& vars = *variables;
        const uint64_t seen = std::atomic_ref<uint64_t>(n->globalSlot).load(std::memory_order_relaxed);
        if ((seen & ~kGlobalPosMask) == vars.stamp() << kGlobalPosBits) {
            const size_t pos = static_cast<size_t>(seen & kGlobalPosMask);
            if (pos < vars.positions()) return &vars.valueAt(pos);
        }
        return lookUpVariable(n);
    }
    void restore(size_t length);
    [[noreturn]] void error(ErrorDef e);
    // {fileName, lineNumber} of the current node, or {"script", 0}.
    rt::Dynamic posInfos() const;
    const Expr* curExpr() const noexcept { return cur ? cur->src : nullptr; }
    // The script call stack, innermost first, one "origin:line" text per frame.
    std::vector<std::string> callStack() const;

    // ---- operators and assignment ------------------------------------------------------
    void initOps();
    // Puts a compound assignment under op that combines values through fop.
    void assignOp(const rt::String& op, rt::Dynamic fop);
    rt::Dynamic assign(const Node* target, const Node* value);
    // opText names the operator in the error of a target that cannot be assigned.
    rt::Dynamic evalAssignOp(const Node* target, const Node* value, BinopId base, const rt::Dynamic* fop,
                             std::string_view opText);
    rt::Dynamic increment(const Node* target, bool prefix, int32_t delta);

    // ---- loops and collections -----------------------------------------------------------
    rt::Dynamic whileLoop(const Node* cond, const Node* body);
    rt::Dynamic doWhileLoop(const Node* cond, const Node* body);
    rt::Dynamic forLoop(Name name, const Node* source, const Node* body);
    rt::Dynamic makeIterator(rt::Dynamic v);
    bool isMap(const rt::Dynamic& v) const;
    bool isArray(const rt::Dynamic& v) const;
    // "Invalid Cast" when map is no map.
    rt::Dynamic getMapValue(const rt::Dynamic& map, const rt::Dynamic& key) const;
    void setMapValue(const rt::Dynamic& map, const rt::Dynamic& key, const rt::Dynamic& value) const;

    // ---- members, calls and new ----------------------------------------------------------
    // `site` (may be null) is the node whose member lookup cache serves the access.
    rt::Dynamic get(const rt::Dynamic& o, Name f, Name escaped, const Node* site = nullptr);
    rt::Dynamic set(const rt::Dynamic& o, Name f, Name escaped, rt::Dynamic v, const Node* site = nullptr);
    rt::Dynamic fcall(const rt::Dynamic& o, Name f, Name escaped, rt::Args args, const Node* site = nullptr);
    rt::Dynamic call(const rt::Dynamic& o, const rt::Dynamic& f, rt::Args args);
    rt::Dynamic cnew(Name cl, rt::Args args);

    // Calls a script function made by this interpreter.
    rt::Dynamic callScript(const ScriptFunction& fn, rt::Args args);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

    // ---- the same, as scripts reach them by name: trees in their script form -----------
    rt::Dynamic getVariablesValue() const;
    void setVariablesValue(const rt::Dynamic& v);
    rt::Dynamic getLocalsValue() const;
    void setLocalsValue(const rt::Dynamic& v);
    rt::Dynamic getBinopsValue();
    void setBinopsValue(const rt::Dynamic& v);
    rt::Dynamic getDeclaredValue() const;
    void setDeclaredValue(const rt::Dynamic& v);
    rt::Dynamic getCurExprValue() const;
    void setCurExprValue(const rt::Dynamic& v);
    rt::Dynamic assignValue(const rt::Dynamic& e1, const rt::Dynamic& e2);
    void assignOpValue(const rt::String& op, const rt::Dynamic& fop);
    rt::Dynamic evalAssignOpValue(const rt::String& op, const rt::Dynamic& fop, const rt::Dynamic& e1,
                                  const rt::Dynamic& e2);
    rt::Dynamic incrementValue(const rt::Dynamic& e, bool prefix, int32_t delta);
    rt::Dynamic executeValue(const rt::Dynamic& e, const rt::Dynamic& localsMap);
    rt::Dynamic exprReturnValue(const rt::Dynamic& e);
    rt::Dynamic duplicateValue(const rt::Dynamic& map) const;
    void restoreValue(int32_t length);
    void errorValue(const rt::Dynamic& kind);
    [[noreturn]] void rethrowValue(const rt::Dynamic& v) const;
    rt::Dynamic resolveValue(const rt::String& name);
    rt::Dynamic exprValue(const rt::Dynamic& e);
    rt::Dynamic doWhileLoopValue(const rt::Dynamic& cond, const rt::Dynamic& body);
    rt::Dynamic whileLoopValue(const rt::Dynamic& cond, const rt::Dynamic& body);
    rt::Dynamic forLoopValue(const rt::String& name, const rt::Dynamic& source, const rt::Dynamic& body);
    rt::Dynamic getValue(const rt::Dynamic& o, const rt::String& f);
    rt::Dynamic setValue(const rt::Dynamic& o, const rt::String& f, const rt::Dynamic& v);
    rt::Dynamic fcallValue(const rt::Dynamic& o, const rt::String& f, const rt::Dynamic& args);
    rt::Dynamic callValue(const rt::Dynamic& o, const rt::Dynamic& f, const rt::Dynamic& args);
    rt::Dynamic cnewValue(const rt::String& cl, const rt::Dynamic& args);

    // A tree handed over in its script form, prepared for evaluation; null stays null.
    static std::shared_ptr<NodeTree> prepare(const rt::Dynamic& tree);
    // Keeps the tree of the current node alive while `cur` points into it; called where the
    // owner of a running tree may let go of it.
    void pinCurrent();

protected:
    // A handle that stays valid after this interpreter is gone (it then holds null), for
    // functions that must not keep the interpreter alive.
    const std::shared_ptr<Interp*>& selfHandle() const noexcept { return self_; }

private:
    friend class InterpReflect;
    // The operator table: which entries still hold the built-in operator, and those that
    // scripts or callers replaced.
    struct OpEntry {
        enum class Kind : uint8_t { Builtin, Missing, Custom, AssignWith } kind = Kind::Builtin;
        rt::Dynamic fn;  // Custom: a function of two trees; AssignWith: a value function
    };

    // "Stack overflow" once the native stack has reached its limit. The frame address (of the
    // function this is inlined into) marks the depth as well as a local's would, without one.
    [[gnu::always_inline]] void checkStack() const {
        if (static_cast<const char*>(__builtin_frame_address(0)) < stackLimit_) StackLimit::overflow();
    }
    // Counts a loop pass or a call: every kBudgetSteps of them the run's time budget is
    // read, and a run past it fails here, in the script.
    [[gnu::always_inline]] void countStep() {
        if (--budgetSteps_ == 0) [[unlikely]]
            checkBudget();
    }
    [[gnu::noinline]] void checkBudget();
    // The evaluation of one node, inlined where trees are walked most (operands, statements,
    // conditions, arguments): each such place then has its own branch on the node kind,
    // which the processor predicts far better than one shared branch for every node.
    [[gnu::always_inline]] rt::Dynamic dispatch(const Node* n) {
        if (!n) return rt::Dynamic();
        checkStack();
        cur = n;
        switch (n->op) {
        case NodeOp::Const: return n->value;
        case NodeOp::Ident:
            // The commonest node after constants: served here, without a further call.
            if (Locals::Entry* e = locals->find(n->name, n->localSlot)) {
                if (e->cell) return e->cell->r;
                return evalIdent(n, e);
            }
            return evalIdent(n, nullptr);
        case NodeOp::Var: return evalVar(n);
        case NodeOp::Block: return evalBlock(n);
        case NodeOp::Field: return evalField(n);
        case NodeOp::Binop:
            if (opsChanged_ || n->bin == BinopId::Unknown) return customBinop(n);
            if (n->operands != OperandShape::Any) return nameNumberBinop(n);
            if (n->extra) return stepsBinop(n);
            if (n->bin == BinopId::Assign) return assign(n->a, n->b);
            return binop(n->bin, n->a, n->b);
        case NodeOp::Not:
        case NodeOp::Neg:
        case NodeOp::BitNot:
        case NodeOp::BadUnop: return evalUnop(n);
        case NodeOp::Increment: return increment(n->a, n->prefix, n->delta);
        case NodeOp::CallMethod:
        case NodeOp::CallValue: return evalCall(n);
        case NodeOp::If:
        case NodeOp::Ternary: return evalIf(n);
        case NodeOp::While: return whileLoop(n->a, n->b);
        case NodeOp::DoWhile: return doWhileLoop(n->a, n->b);
        case NodeOp::For: return forLoop(n->name, n->a, n->b);
        case NodeOp::Break: return SBreak();
        case NodeOp::Continue: return SContinue();
        case NodeOp::Function: return evalFunction(n);
        case NodeOp::Return: return evalReturn(n);
        case NodeOp::Index: return evalIndex(n);
        case NodeOp::ArrayDecl: return evalArrayDecl(n);
        case NodeOp::MapDecl: return evalMapDecl(n);
        case NodeOp::New: return evalNew(n);
        case NodeOp::Throw: evalThrow(n);
        case NodeOp::Try: return evalTry(n);
        case NodeOp::Object: return evalObject(n);
        case NodeOp::Switch: return evalSwitch(n);
        }
        return rt::Dynamic();
    }
    // exprReturn, inlined into the calls of script functions.
    [[gnu::always_inline]] rt::Dynamic bodyValue(const Node* n) {
        rt::Dynamic v = dispatch(n);
        if (isStop(v)) {
            if (isReturn(v)) {
                // The marker's reference goes back to the interpreter for the next return.
                returnMarker_ = std::move(v);
                return std::exchange(returnValue, rt::Dynamic());
            }
            stopOutsideLoop(v);
        }
        return v;
    }
    // Where findVariable's node remembers the entry of its name: the map's stamp in the high
    // bits, the entry's position in the low ones.
    static constexpr int kGlobalPosBits = 24;
    static constexpr uint64_t kGlobalPosMask = (uint64_t{1} << kGlobalPosBits) - 1;
    // findVariable when the node's remembered entry does not serve: the name looked up, and
    // its entry remembered.
    [[gnu::noinline]] const rt::Dynamic* lookUpVariable(const Node* n);
    // The error of a break or continue that reached the end of a function or run.
    [[noreturn, gnu::noinline]] static void stopOutsideLoop(const rt::Dynamic& marker);
    // bodyValue of a function's body, with the statements of its blocks and the branches of
    // its ifs walked here: a `return` among them hands its value straight back, without the
    // return marker and returnValue. The declarations of the blocks it leaves that way end
    // with the call, which restores them in the same order.
    [[gnu::always_inline]] rt::Dynamic callBody(const Node* n);
    // One part of a body in that walk: returned tells whether a `return` ended it.
    [[gnu::noinline]] rt::Dynamic bodyPart(const Node* n, bool& returned);
    [[gnu::noinline]] rt::Dynamic bodyBlock(const Node* n, bool& returned);
    [[gnu::always_inline]] rt::Dynamic bodyStatement(const Node* n, bool& returned);
    // The value a statement's marker v ends the body with: returnValue for SReturn, else the
    // error of a break or continue.
    rt::Dynamic stopValue(rt::Dynamic v);
    // One call of a script function in progress, for the script call stack.
    struct Frame {
        const Node* site;    // the call's node
        const Node* fn;      // the function's node
        const Frame* outer;  // the call this one runs in, or null
    };
    // What a call of a script function saves on entry and puts back when it ends, and its
    // frame.
    struct CallSave {
        rt::Ref<Locals> locals;
        rt::Ref<rt::StringMap> vars;
        int32_t depth;
        bool swapVars;
        size_t length;
        Frame frame;
    };
    // Fills s, which stays in place for the length of the call.
    [[gnu::always_inline]] void enterCall(CallSave& s, const ScriptFunction& fn, rt::Args args);
    [[gnu::always_inline]] void leaveCall(CallSave& s);
    // expr for the operands of operators. A constant, the commonest operand, is answered
    // before the dispatch on the node kind, whose shared jump the processor predicts worse
    // than this test of each operand site.
    [[gnu::always_inline]] rt::Dynamic operand(const Node* n) {
        if (n && n->op == NodeOp::Const) {
            cur = n;
            return n->value;
        }
        if (n && n->op == NodeOp::Ident) {
            cur = n;
            if (Locals::Entry* e = locals->find(n->name, n->localSlot))
                if (e->cell) return e->cell->r;
        }
        return dispatch(n);
    }
    // The value of a constant, of a name in a local cell or of a field of an anonymous
    // object in such a cell (one the hook passes unchanged), where it is held; null for any
    // other node (only the walk can tell then). Reads nothing else and changes nothing.
    // Valid until the next change of locals or of that object.
    [[gnu::always_inline]] const rt::Dynamic* peek(const Node* n) {
        if (!n) return nullptr;
        if (n->op == NodeOp::Const) return &n->value;
        if (n->op == NodeOp::Ident)
            if (Locals::Entry* e = locals->find(n->name, n->localSlot); e && e->cell) return &e->cell->r;
        if (n->op == NodeOp::Field) return peekField(n);
        return nullptr;
    }
    // peek of a member access.
    [[gnu::noinline]] const rt::Dynamic* peekField(const Node* n);
    // A comparison operator (Eq to Lt) on two numbers, both doubles or both Ints.
    template <class T>
    [[gnu::always_inline]] static bool comparisonOf(BinopId id, T a, T b) noexcept {
        switch (id) {
        case BinopId::Eq: return a == b;
        case BinopId::Neq: return a != b;
        case BinopId::Ge: return a >= b;
        case BinopId::Le: return a <= b;
        case BinopId::Gt: return a > b;
        default: return a < b;
        }
    }
    // A comparison operator on two numbers, as Ints when both are.
    [[gnu::always_inline]] static bool compareNumbers(BinopId id, const rt::Dynamic& l, const rt::Dynamic& r) noexcept {
        if (l.isInt() && r.isInt()) return comparisonOf(id, l.asInt(), r.asInt());
        return comparisonOf(id, l.asNumber(), r.asNumber());
    }
    // + - * or a comparison of two Ints (as int64_t, where sums, differences and products are
    // exact and round to a double once, as binop's double arithmetic does) or of two doubles.
    template <class T>
    [[gnu::always_inline]] static rt::Dynamic plainOperator(BinopId id, T a, T b) {
        auto number = [](T v) {
            if constexpr (std::is_same_v<T, int64_t>)
                return intNumber(v);
            else
                return numberOf(v);
        };
        switch (id) {
        case BinopId::Add: return number(a + b);
        case BinopId::Sub: return number(a - b);
        case BinopId::Mul: return number(a * b);
        default: return boolValue(comparisonOf(id, a, b));
        }
    }
    // A statement whose value is dropped: the kinds runInPlace serves done without making
    // their value, any other through dispatch. True, with the marker in stop, when the
    // statement yields break, continue or return.
    [[gnu::always_inline]] bool statementStops(const Node* n, rt::Dynamic& stop) {
        if (n && runInPlace(n)) return false;
        // A block in a loop declares its locals pass after pass.
        if (n && n->op == NodeOp::Var && declareKept(n)) return false;
        rt::Dynamic v = dispatch(n);
        if (!isStop(v)) return false;
        stop = std::move(v);
        return true;
    }
    // The statements whose value is never a marker and whose work needs no walk: `name =
    // arithmetic` (steps) and `name++` on numbers in local cells, `name.field op= amount` and
    // `name.field = name.field op amount` on a plain native field or a field of an anonymous
    // object (fieldArithmetic). True when done, false (nothing changed) for any other statement
    // or operand, which the walk then runs from its start.
    [[gnu::always_inline]] bool runInPlace(const Node* n) {
        switch (n->inPlace) {
        case InPlace::None: return false;
        case InPlace::AssignSteps: return !opsChanged_ && assignInPlace(n->a, n->b);
        case InPlace::IncrementName: return incrementInPlace(n->a, n->delta);
        case InPlace::FieldArithmetic:
        case InPlace::FieldUpdate: return !opsChanged_ && fieldInPlace(n);
        }
        return false;
    }
    // runInPlace of the two statements on fields, out of line: the loops that inline
    // runInPlace run the others far more often.
    [[gnu::noinline]] bool fieldInPlace(const Node* n);
    // A block in a loop declares its locals again at the entries they left, where their
    // emptied cells were kept. With an initial value that nothing can change or fail on the
    // way (none, a constant, a local's value), the log entry and the new local are made at
    // once. False (nothing changed) for any other declaration.
    [[gnu::noinline]] bool declareKept(const Node* n) {
        // Told by its shape first: a function made as the initial value is met in loops too.
        if (n->a && n->a->op != NodeOp::Const && n->a->op != NodeOp::Ident) return false;
        Cell* kept = locals->keptAt(n->name, n->localSlot);
        if (!kept) return false;
        cur = n;
        const rt::Dynamic* init = plainValue(n->a);
        if (!init) return false;
        declared.emplace_back(n->name, n->localSlot);
        kept->r = *init;
        locals->bindKept(n->localSlot, kept);
        return true;
    }
    // declareKept of the run of count declarations from first on (a block's statements,
    // count their plainRun), as far as each finds its cell kept at the entry after the
    // one before: the locals of a block in a loop are declared pass after pass at the same
    // entries. How many were declared; the one past them (if any) needs declareVar.
    [[gnu::noinline]] size_t declareRun(const Node* const* first, size_t count) {
        if (opsChanged_) return 0;  // the walk that tests compare the shortcuts with
        Locals& l = *locals;
        const uint32_t slot = first[0]->localSlot;
        const size_t most = std::min(count, l.keptRoom(slot));
        if (declared.capacity() - declared.size() < most) declared.reserve(2 * declared.size() + most);
        size_t done = 0;
        for (; done < most; ++done) {
            const Node* n = first[done];
            const auto at = static_cast<uint32_t>(slot + done);
            if (n->localSlot != at) break;
            cur = n;
            const rt::Dynamic* init = plainValue(n->a);
            if (!init || !l.declareKeptAt(n->name, at, *init)) break;
            declared.emplace_back(n->name, at);
        }
        return done;
    }
    // The value of an initial value that reading cannot change or fail (none, a constant, a
    // local's cell), in place, marking it current as operand does; null for any other.
    [[gnu::always_inline]] const rt::Dynamic* plainValue(const Node* n) {
        if (!n) return &kNoValue;
        const rt::Dynamic* v = peek(n);
        if (v) cur = n;
        return v;
    }
    // The operands' shapes are those markInPlace found.
    [[gnu::always_inline]] bool assignInPlace(const Node* target, const Node* value) {
        // The steps only read, so the cell may be chosen before they run, and a value that
        // is no number leaves everything as it was for the walk.
        Locals::Entry* e = locals->find(target->name, target->localSlot);
        if (!e || !e->cell) return false;
        cur = value;
        return runSteps(*value->extra, value->bin, e->cell->r);
    }
    [[gnu::always_inline]] bool incrementInPlace(const Node* e, int32_t delta) {
        Locals::Entry* entry = locals->find(e->name, e->localSlot);
        if (!entry || !entry->cell || !entry->cell->r.isNumber()) return false;
        cur = e;
        entry->cell->r = numberOf(entry->cell->r.asNumber() + delta);
        return true;
    }
    // One pass of a loop over a block: its statements as evalBlock runs them, their values
    // dropped. False when the loop ends there: a break, or a return that out keeps.
    [[gnu::always_inline]] bool blockPass(const Node* block, rt::Dynamic& out);
    // The statements of a loop's block from the one at i on, as blockPass runs them. False
    // when a marker stopped them, the log then undone to base and more telling whether the
    // loop goes on (a continue) or ends there.
    [[gnu::always_inline]] bool passStatements(const NodeSpan<Node*>& list, size_t i, size_t base, rt::Dynamic& out,
                                               bool& more);
    // One pass of a loop's body; false when the loop ends there, as for blockPass.
    [[gnu::always_inline]] bool loopPass(const Node* body, rt::Dynamic& out);
    // A while loop whose body starts with a run of declarations (Node::plainRun) and whose
    // test reads constants and names only, through the built-in operators: the run's
    // locals may stay declared over the test when they end a pass with cells of their own
    // holding no counted value, for the next pass to put its values into the same cells.
    // Nothing tells the difference: the test names none of them and runs no code.
    struct CarriedRun {
        static constexpr size_t kMostTested = 4;
        const Node* const* first = nullptr;  // the run's declarations
        size_t count = 0;
        const Node* tested[kMostTested] = {};  // the names the test reads
        size_t testedCount = 0;
        size_t carried = 0;  // the run's log records left over the test by the last pass
        Cell* cells[Node::kMostPlainRun] = {};  // their cells, when carried
    };
    // The while loop of such a body, when its locals may stay; false (nothing run) when
    // they may not.
    [[gnu::noinline]] bool carryLoop(const Node* cond, const Node* body, rt::Dynamic& out);
    // blockPass of a block with runs of declarations (Node::startsRuns).
    [[gnu::noinline]] bool runsPass(const Node* block, rt::Dynamic& out);
    // Fills run for the loop when its locals may stay; false otherwise.
    bool mayCarry(const Node* cond, const Node* body, CarriedRun& run);
    // blockPass of such a loop, whose log records start at base.
    bool carryPass(const Node* block, rt::Dynamic& out, CarriedRun& run, size_t base);
    // Whether the run's locals, the last records of the log from base on, may stay over
    // the test.
    bool mayStay(CarriedRun& run, size_t base);
    // Puts the next pass's values into the cells the run's locals kept, in order, as far as
    // each can; ends the others. How many were declared so. Nothing but the test ran since
    // mayStay, which runs no code: the cells are as mayStay found them.
    size_t declareCarried(const CarriedRun& run, size_t base);
    rt::Dynamic binop(BinopId id, const Node* e1, const Node* e2);
    // binop's operators (but the logic and assignments) on the operands' values.
    [[gnu::always_inline]] rt::Dynamic binopValues(BinopId id, const rt::Dynamic& l, const rt::Dynamic& r);
    // binop of a node with arithmetic steps (NodeExtra::steps): run on numbers when every
    // name holds one, else by the tree. Built-in operators only.
    [[gnu::noinline]] rt::Dynamic stepsBinop(const Node* n);
    // binop of a node shaped `name op number` (OperandShape): a number in the name's local
    // cell taken where it is held, any other value handed to binop.
    [[gnu::noinline]] rt::Dynamic nameNumberBinop(const Node* n);
    // The steps' value in out, true; false (nothing changed) when a name holds no number or
    // only resolve can tell. top is the node's own operator.
    bool runSteps(const NodeExtra& x, BinopId top, rt::Dynamic& out);
    // truth(dispatch(n)), with a comparison of two numbers answered without making its
    // Bool: the condition of nearly every if and loop.
    [[gnu::always_inline]] bool test(const Node* n) {
        // A name compared with a number, told by the node's shape: the local's number where
        // its cell holds it.
        if (n && n->operands == OperandShape::NameNumberComparison && !opsChanged_) {
            const Node* name = n->a;
            if (Locals::Entry* e = locals->find(name->name, name->localSlot); e && e->cell && e->cell->r.isNumber()) {
                checkStack();
                cur = n->b;
                return compareNumbers(n->bin, e->cell->r, n->b->value);
            }
        }
        if (n && n->op == NodeOp::Binop && isComparison(n->bin) && !opsChanged_) {
            if (n->extra) return stepsBinop(n).asBool();
            checkStack();
            cur = n;
            // Constants, locals and their objects' fields are compared where they are held,
            // without copies, when neither is an object (whose comparison may run code).
            // Two Ints, the common case, compare as they are, without a conversion.
            if (const rt::Dynamic* pl = peek(n->a), *pr = peek(n->b); pl && pr && !pl->isObject() && !pr->isObject()) {
                cur = n->b->op == NodeOp::Field ? n->b->a : n->b;
                if (pl->isNumber() && pr->isNumber()) return compareNumbers(n->bin, *pl, *pr);
                return valueBinop(n->bin, *pl, *pr).asBool();
            }
            rt::Dynamic l = operand(n->a);
            rt::Dynamic r = operand(n->b);
            // Ints convert to doubles exactly: one comparison of doubles serves both kinds.
            if (l.isNumber() && r.isNumber()) return comparisonOf(n->bin, l.asNumber(), r.asNumber());
            return truth(valueBinop(n->bin, l, r));
        }
        return truth(dispatch(n));
    }
    // binop's operators that evaluate their operands themselves (logic, assignments).
    [[gnu::noinline]] rt::Dynamic controlBinop(BinopId id, const Node* e1, const Node* e2);
    // binop's operators on values other than two numbers.
    [[gnu::noinline]] rt::Dynamic valueBinop(BinopId id, const rt::Dynamic& l, const rt::Dynamic& r);
    rt::Dynamic customBinop(const Node* n);
    rt::Dynamic runEntry(const OpEntry& entry, const Node* n);
    static rt::Dynamic assignEntryValue(const std::weak_ptr<Interp*>& weak, const rt::String& text,
                                        const rt::Dynamic& fop);
    const OpEntry* findOp(const rt::String& text) const;
    OpEntry* findOp(const rt::String& text);
    rt::Dynamic evalCall(const Node* n);
    // evalCall of two arguments or more, held in a list.
    [[gnu::noinline]] rt::Dynamic callWithList(const Node* n);
    // evalCall once the arguments are evaluated.
    [[gnu::always_inline]] rt::Dynamic callWithArgs(const Node* n, rt::Args args);
    // callScript with an argument count that differs from the parameters': fitted to them
    // first, or the script error of too few.
    [[gnu::noinline]] rt::Dynamic callScriptFitted(const ScriptFunction& fn, rt::Args given);
    // The locals map a call of f starts with: a copy of captured (none: empty) and a new
    // cell per parameter holding its argument (args holds one per parameter).
    [[gnu::always_inline]] rt::Ref<Locals> callLocals(const Node* f, const Locals* captured, rt::Args args);
    // callLocals when the last kept map cannot serve: a kept map emptied, or a new one.
    [[gnu::noinline]] rt::Ref<Locals> newCallLocals(const Node* f, const Locals* captured, rt::Args args);
    // Takes back the locals map of a finished call (done is null after), kept for the next
    // one when nothing else holds it.
    [[gnu::always_inline]] void recycleLocals(rt::Ref<Locals>& done);
    // Keeps a cell that left the locals map for reuse, when nothing else holds it.
    void keepSpareCell(rt::Dynamic gone);
    // locals->declare, in a kept cell when there is one.
    [[gnu::always_inline]] Cell* declareLocal(Name n, rt::Dynamic value, uint32_t* hint = nullptr) {
        if (Cell* kept = locals->redeclare(n, value, hint)) return kept;
        return declareNewLocal(n, std::move(value), hint);
    }
    // declareLocal when the entry kept no cell: a spare one, or a new one.
    [[gnu::noinline]] Cell* declareNewLocal(Name n, rt::Dynamic value, uint32_t* hint);
    // The kinds dispatch hands on, kept out of line so that its inlined copies stay small.
    // An identifier that no cell of the locals holds: e is its entry, if any.
    [[gnu::noinline]] rt::Dynamic evalIdent(const Node* n, const Locals::Entry* e);
    [[gnu::noinline]] rt::Dynamic evalField(const Node* n);
    [[gnu::noinline]] rt::Dynamic evalUnop(const Node* n);
    [[gnu::noinline]] rt::Dynamic evalIf(const Node* n);
    [[gnu::noinline]] rt::Dynamic evalReturn(const Node* n);
    // The value an identifier names, in place (its cell's or variables' own), or null when
    // only resolve can tell. Valid until the next change of locals or variables.
    // A loop meets the same name at the same node pass after pass: the local's cell at the
    // position the node remembers is taken inline, without a call.
    [[gnu::always_inline]] const rt::Dynamic* findNamed(const Node* n) {
        if (Locals::Entry* e = locals->findAt(n->name, n->localSlot); e && e->cell) return &e->cell->r;
        return lookUpNamed(n);
    }
    // findNamed past the remembered position, for callers that have tried it: the locals
    // searched, then variables.
    [[gnu::noinline]] const rt::Dynamic* lookUpNamed(const Node* n);
    // `name.field op= amount` on a number in a field of an anonymous object, the amount a
    // number that peek reads, or on a number in a plain native field by a constant, done in
    // place: true with the new value in out, false (nothing done) for anything else.
    bool fieldArithmetic(const Node* target, const Node* amount, BinopId base, rt::Dynamic& out);

    // The field name (a member name, "__" removed) of an anonymous object, for the member
    // access at site: at the slot the site remembers, else found by name and its slot
    // remembered; null when o has none.
    static rt::Dynamic* anonField(rt::AnonObj& o, Name name, const Node* site);
    // That field's value, or null; for an access that no node makes (site null) the field
    // is found by name alone.
    static rt::Dynamic anonValue(rt::AnonObj& o, Name name, const Node* site);
    // Stores v into that field, which o gains when it has none.
    static void storeAnonField(rt::AnonObj& o, Name name, const Node* site, rt::Dynamic v);
    [[noreturn, gnu::noinline]] void evalThrow(const Node* n);
    rt::Dynamic evalFunction(const Node* n);
    rt::Dynamic evalTry(const Node* n);
    rt::Dynamic evalSwitch(const Node* n);
    rt::Dynamic evalBlock(const Node* n);
    rt::Dynamic evalVar(const Node* n);
    // evalVar in general: log, initial value, new local.
    [[gnu::noinline]] void declareVar(const Node* n);
    rt::Dynamic evalIndex(const Node* n);
    rt::Dynamic evalArrayDecl(const Node* n);
    rt::Dynamic evalMapDecl(const Node* n);
    rt::Dynamic evalObject(const Node* n);
    rt::Dynamic evalNew(const Node* n);
    // Appends {name, current cell} to declared.
    [[gnu::always_inline]] void logDeclaration(Name n, uint32_t* hint = nullptr) {
        Locals::Entry* e = hint ? locals->find(n, *hint) : locals->find(n);
        // A name without an entry gets one at the end when it is declared.
        const auto slot = static_cast<uint32_t>(e ? e - locals->entries().data() : locals->entries().size());
        declared.push_back(Declared{n, e ? e->value : rt::Dynamic(), slot});
    }
    // Stores into an identifier target: the local cell when there is one, else variables.
    void storeName(Name n, Cell* cell, rt::Dynamic v);
    static rt::Dynamic callAccessVar(rt::Dynamic v);
    // Whether the declared class of the native hook may hold o.
    static bool accessVarMayChange(rt::RefObj& o) noexcept;
    static void ensureStatics();

    static inline const rt::RefObj* breakPtr_ = nullptr;
    static inline const rt::RefObj* continuePtr_ = nullptr;
    static inline const rt::RefObj* returnPtr_ = nullptr;
    static inline bool accessVarIsDefault_ = true;
    // The class a native hook declared it changes; null with the default hook and with a
    // hook of unknown effect.
    static inline const rt::ClassInfo* accessVarChanges_ = nullptr;
    // Whether the hook's effect is known (the default, or a declared native hook): the
    // shortcuts that read values in place run then, each value they take screened by
    // passesAccessVar.
    static inline bool accessVarKnown_ = true;
    // The value of a declaration without an initial value.
    static inline const rt::Dynamic kNoValue{};
    // Storage of smallInt's and boolValue's values, filled by the first interpreter.
    static constexpr size_t kSmallInts = 257;
    alignas(rt::Dynamic) static inline unsigned char smallValues_[(kSmallInts + 2) * sizeof(rt::Dynamic)] = {};
    friend struct InterpStaticsAccess;

    std::array<OpEntry, kBinopCount> ops_;
    // The function values that stand for the built-in entries when the table is read by name.
    std::array<rt::Dynamic, kBinopCount> builtinOpValues_;
    bool opsChanged_ = false;
    // Entries under texts that are no built-in operator, in the order they were added.
    std::vector<std::pair<rt::String, OpEntry>> extraOps_;
    // Lets the trace function of a fresh variables map find this interpreter while it lives.
    std::shared_ptr<Interp*> self_;

    // The innermost call in progress, whose frame lives in that call's native frame.
    const Frame* topFrame_ = nullptr;
    // One reference to the return marker, handed out by `return` and taken back by the
    // function or run that ends on it: the marker then travels by moves alone, without
    // the count changes of a copy. Null while out (or a stale marker after a script
    // replaced SReturn); `return` then copies the marker.
    rt::Dynamic returnMarker_;
    std::shared_ptr<NodeTree> pinned_;
    // Emptied locals maps that no one else holds: calls reuse them rather than make new
    // ones. Recursion ends many calls in a row, and goes down as deep again, hence enough
    // for the usual depth of a recursive script.
    static constexpr size_t kSpareLocals = 64;
    std::vector<rt::Ref<Locals>> spareLocals_;
    // Emptied cells of those maps that nothing else held, for the next declarations.
    static constexpr size_t kSpareCells = 32;
    std::vector<rt::Dynamic> spareCells_;
    // The stack depth at which evaluation stops with "Stack overflow" (of the thread that
    // runs this interpreter; refreshed by every run).
    const char* stackLimit_ = nullptr;
    Interp* outerActive_ = nullptr;
    // Loop passes and calls until the budget is read again; a pass costs a few nanoseconds
    // at least, a clock read some tens.
    static constexpr int32_t kBudgetSteps = 1 << 12;
    int32_t budgetSteps_ = kBudgetSteps;
};

}  // namespace script
