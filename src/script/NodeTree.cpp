/*
 * Turns a parsed expression into a tree of Nodes that sit in arenas, then walks that tree again to
 * mark arithmetic that can run as a flat list of steps and assignments that can be done in place.
 * NodeTree::of hands out the shared tree of a root from a cache guarded by a lock, and builds it
 * when there is none. Function bodies are left out of the first build: prepareBody and
 * prepareCaptures fill them in on request, under buildLock_, and publish the result by setting a
 * flag last.
 */
#include "script/NodeTree.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "runtime/Values.h"
#include "script/StackLimit.h"

namespace script {

namespace {

ArithmeticStep step(ArithmeticStep::Kind kind, BinopId op, double number, const Node* leaf) {
    return ArithmeticStep{kind, op, ArithmeticStep::codeOf(kind, op), number, leaf};
}

// The order must be that of BinopId: binopText indexes the table by id and binopOf turns an index
// back into an id. Range tests on ids, such as Add to Mod or AddAssign to ModAssign, lean on the
// same order.
constexpr const char* kBinopTexts[kBinopCount] = {
    "+", "-",  "*",  "/", "%",   "&",  "|",  "^",  "<<", ">>", ">>>", "==", "!=", ">=",  "<=",  ">",
    "<", "||", "&&", "=", "...", "+=", "-=", "*=", "/=", "%=", "&=",  "|=", "^=", "<<=", ">>=", ">>>="};

// `name.member`, a member of what an identifier names.
bool isFieldOfName(const Node* n) {
    return n->op == NodeOp::Field && n->a && n->a->op == NodeOp::Ident;
}

// What a field changed in place may be changed by: a numeric constant, a name, or a member
// of what a name holds (Interp::fieldArithmetic reads them where they are held).
bool isAmount(const Node* n) {
    return (n->op == NodeOp::Const && n->value.isNumber()) || n->op == NodeOp::Ident || isFieldOfName(n);
}

// Drops one leading pair of underscores, so `__x` and `x` give the same record while `____x` gives
// that of `__x`. The text `__` alone becomes the empty name.
Name escapedName(std::string_view name) {
    if (name.size() >= 2 && name[0] == '_' && name[1] == '_') name.remove_prefix(2);
    return Names::intern(name);
}

// Trees prepared so far, by root expression. An entry whose expression nobody else holds
// any more is dropped by the next sweep.
struct TreeCache {
    std::mutex lock;
    std::unordered_map<const Expr*, std::shared_ptr<NodeTree>> byRoot;
    size_t sweepAt = 256;

    void sweep() {
        for (auto it = byRoot.begin(); it != byRoot.end();) {
            // The tree holds a share of its root and the map holds a share of the tree, so a count
            // of one on both means only the cache still wants them. If either is held elsewhere,
            // the entry stays.
            if (it->second->expr().use_count() <= 1 && it->second.use_count() <= 1)
                it = byRoot.erase(it);
            else
                ++it;
        }
        // Waits until the map has doubled from what survived, so the cost of sweeping is spread
        // over many insertions: 300 survivors put the next sweep at 600 entries, 100 put it at
        // 256.
        sweepAt = std::max<size_t>(256, byRoot.size() * 2);
    }
};

TreeCache& treeCache() {
    static TreeCache* cache = new TreeCache();  // trees may be used by statics at exit
    return *cache;
}

}  // namespace

const char* binopText(BinopId id) {
    return id == BinopId::Unknown ? "" : kBinopTexts[static_cast<int>(id)];
}

// Only an exact match counts. A text outside the table, such as the `=>` of a map entry, gives
// Unknown, and the node still has its text to tell it by.
BinopId binopOf(std::string_view text) {
    for (int i = 0; i < kBinopCount; ++i)
        if (text == kBinopTexts[i]) return static_cast<BinopId>(i);
    return BinopId::Unknown;
}

// Plain Assign gives Unknown as well, since it has no operator to apply before storing.
BinopId baseOfAssign(BinopId id) {
    switch (id) {
    case BinopId::AddAssign: return BinopId::Add;
    case BinopId::SubAssign: return BinopId::Sub;
    case BinopId::MulAssign: return BinopId::Mul;
    case BinopId::DivAssign: return BinopId::Div;
    case BinopId::ModAssign: return BinopId::Mod;
    case BinopId::AndAssign: return BinopId::And;
    case BinopId::OrAssign: return BinopId::Or;
    case BinopId::XorAssign: return BinopId::Xor;
    case BinopId::ShlAssign: return BinopId::Shl;
    case BinopId::ShrAssign: return BinopId::Shr;
    case BinopId::UShrAssign: return BinopId::UShr;
    default: return BinopId::Unknown;
    }
}

NodeTree::NodeTree(ExprPtr root) : expr_(std::move(root)) {
    if (!expr_) return;
    root_ = build(*expr_);
    // prepareArithmetic only reports the count for the node it is given and leaves the steps to
    // its caller, so the root, which has no parent, needs this call.
    giveSteps(root_, prepareArithmetic(root_));
}

// Returns how many operators n has when it is made of numbers, names and arithmetic alone, 0 for a
// lone leaf, and -1 for anything else. A count of 0 or more means the caller must either take n
// into a larger expression or call giveSteps on it, so steps land on the largest expression only.
// In `a + b * 2` the product returns 1 and the sum 0 + 1 + 1 = 2; the holder of the sum then gives
// it steps once.
int NodeTree::prepareArithmetic(Node* n) {
    if (!n) return -1;
    StackLimit::check();
    auto visit = [this](Node* child) { giveSteps(child, prepareArithmetic(child)); };
    switch (n->op) {
    case NodeOp::Const: return n->value.isNumber() ? 0 : -1;
    case NodeOp::Ident: return 0;
    case NodeOp::Binop: {
        const bool arithmetic = n->bin <= BinopId::Mod;
        const bool comparison = isComparison(n->bin);
        if (arithmetic || comparison) {
            const int a = prepareArithmetic(n->a);
            const int b = prepareArithmetic(n->b);
            if (a >= 0 && b >= 0) {
                // A comparison yields a Bool, which no arithmetic takes: it can only be the top.
                if (arithmetic) return a + b + 1;
                // The comparison counts as an operator too: `a < 3` comes to 1 and may get an
                // operand shape, `a + 1 < b` comes to 2 and gets steps.
                giveSteps(n, a + b + 1);
                return -1;
            }
            // One side is not pure arithmetic, so the other cannot grow further and gets its steps
            // here. In `f(x) + (a * b - c)` the call returns -1 and the right side, with 2
            // operators, is served by itself.
            giveSteps(n->a, a);
            giveSteps(n->b, b);
            return -1;
        }
        break;
    }
    default: break;
    }
    // Any other node is a border: each child's arithmetic ends at it. A function's body is not
    // entered here, because its `a` is still null until prepareBody runs this pass over it.
    visit(n->a);
    visit(n->b);
    visit(n->c);
    for (Node* item : n->list) visit(item);
    if (n->extra)
        for (const Node::Case& c : n->extra->cases) {
            for (Node* value : c.values) visit(value);
            visit(c.body);
        }
    // Must follow the visits: the AssignSteps case looks for the steps that visiting `b` has just
    // made.
    markInPlace(n);
    return -1;
}

// Picks at most one shortcut. `x = a + b * c` is AssignSteps, while `x = a + 1` is not, as a
// single operator gets no steps. `o.x += 1` is FieldArithmetic and `o.x = o.x + 1` is FieldUpdate;
// `o.x = 1 + o.x` stays unmarked because the field must be the left operand. Names are interned,
// so comparing pointers compares their texts.
void NodeTree::markInPlace(Node* n) {
    const Node* a = n->a;
    const Node* b = n->b;
    if (n->op == NodeOp::Increment && a && a->op == NodeOp::Ident) {
        n->inPlace = InPlace::IncrementName;
    } else if (n->op != NodeOp::Binop || !a || !b) {
        return;
    } else if (n->bin == BinopId::Assign && a->op == NodeOp::Ident && b->op == NodeOp::Binop && b->extra) {
        n->inPlace = InPlace::AssignSteps;
    } else if (n->bin >= BinopId::AddAssign && n->bin <= BinopId::ModAssign && isFieldOfName(a) && isAmount(b)) {
        n->inPlace = InPlace::FieldArithmetic;
    } else if (n->bin == BinopId::Assign && isFieldOfName(a) && b->op == NodeOp::Binop && b->bin <= BinopId::Mod &&
               b->a && isFieldOfName(b->a) && b->a->member == a->member && b->a->a->name == a->a->name && b->b &&
               isAmount(b->b)) {
        n->inPlace = InPlace::FieldUpdate;
    }
}

// Goes backwards so that each declaration learns how many plain ones start at it. For `var a = 1;
// var b = 2; var c = a;` the runs are 3, 2 and 1. For `var a = b; var b = 1;` the first run is cut
// from 2 to 1, and `var a = a` gets 0. The result tells whether any statement starts a run.
bool NodeTree::markPlainRuns(NodeSpan<Node*> statements) {
    size_t run = 0;
    bool any = false;
    for (size_t i = statements.size(); i-- > 0;) {
        Node* s = statements[i];
        const bool plain = s && s->op == NodeOp::Var && (!s->a || s->a->op == NodeOp::Const || s->a->op == NodeOp::Ident);
        run = plain ? std::min(run + 1, Node::kMostPlainRun) : 0;
        // A run ends before a declaration whose initial value names it or one after it: the
        // declarations of a run may then stay over a loop's test (Interp::carryPass) without
        // any initial value reading what the last pass left.
        if (plain && s->a && s->a->op == NodeOp::Ident)
            for (size_t j = 0; j < run; ++j)
                if (statements[i + j]->name == s->a->name) run = j;
        if (plain) s->plainRun = static_cast<uint8_t>(run);
        any = any || run != 0;
    }
    return any;
}

// Needs both operands present, which a count of 1 from prepareArithmetic ensures. The name must be
// on the left: `i < 10` can be marked, `10 > i` is not.
void NodeTree::markOperands(Node* n) {
    if (n->a->op != NodeOp::Ident || n->b->op != NodeOp::Const || !n->b->value.isNumber()) return;
    if (!isPlainOperator(n->bin)) return;
    n->operands = isComparison(n->bin) ? OperandShape::NameNumberComparison : OperandShape::NameNumber;
}

// opCount must be what prepareArithmetic returned for this same n: a count of 2 or more promises
// that every leaf is a number or a name and no operand is null, which appendSteps relies on.
void NodeTree::giveSteps(Node* n, int opCount) {
    if (opCount == 1 && n && n->op == NodeOp::Binop) markOperands(n);
    // A single operator is served as fast by the tree walk itself.
    if (opCount < 2 || !n || n->op != NodeOp::Binop || n->extra) return;
    std::vector<ArithmeticStep> steps;
    int stacked = 0, most = 0;
    const Node* lastLeaf = nullptr;
    // The extra is made only after this succeeds, so an expression that needs too deep a stack
    // keeps a null extra and is not taken for one with steps.
    if (!appendSteps(n, steps, stacked, most, lastLeaf)) return;
    n->extra = extras_.make();
    n->extra->steps = std::move(steps);
    n->extra->lastLeaf = lastLeaf;
}

// Writes the operands before their operator and tracks how many values are stacked at once. `a * 2
// + b` becomes Name a, WithNumber * 2, WithName + b and never stacks more than one. `a + b * 2`
// becomes Name a, Name b, WithNumber * 2, Operator +, and reaches two. lastLeaf ends as the
// rightmost leaf.
bool NodeTree::appendSteps(const Node* n, std::vector<ArithmeticStep>& out, int& stacked, int& most,
                           const Node*& lastLeaf) {
    if (n->op == NodeOp::Binop) {
        if (!appendSteps(n->a, out, stacked, most, lastLeaf)) return false;
        // A right operand that is a leaf goes with its operator, past the stack.
        const Node* right = n->b;
        if (right->op == NodeOp::Const) {
            out.push_back(step(ArithmeticStep::Kind::WithNumber, n->bin, right->value.asNumber(), nullptr));
        } else if (right->op == NodeOp::Ident) {
            out.push_back(step(ArithmeticStep::Kind::WithName, n->bin, 0, right));
        } else {
            if (!appendSteps(right, out, stacked, most, lastLeaf)) return false;
            out.push_back(step(ArithmeticStep::Kind::Operator, n->bin, 0, nullptr));
            // Operator takes two values and leaves one. The leaf forms above replace the top
            // value, so they leave the count alone.
            --stacked;
            return true;
        }
        lastLeaf = right;
        return true;
    }
    if (n->op == NodeOp::Const)
        out.push_back(step(ArithmeticStep::Kind::Number, BinopId::Unknown, n->value.asNumber(), nullptr));
    else
        out.push_back(step(ArithmeticStep::Kind::Name, BinopId::Unknown, 0, n));
    lastLeaf = n;
    most = std::max(most, ++stacked);
    // The depth grows only where a leaf is pushed, so this is the one place to test it; false
    // passes up through all callers and ends the attempt.
    return most <= NodeExtra::kMostStacked;
}

std::shared_ptr<NodeTree> NodeTree::of(const ExprPtr& e) {
    TreeCache& cache = treeCache();
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        auto it = cache.byRoot.find(e.get());
        // The same address may belong to a newer tree once the old one is gone.
        if (it != cache.byRoot.end() && it->second->expr() == e) return it->second;
    }
    // Built without the lock, so a large tree does not hold up lookups of others. Two threads may
    // then build the same root: the later one replaces the entry, and each caller still holds a
    // complete tree.
    auto tree = std::make_shared<NodeTree>(e);
    std::lock_guard<std::mutex> guard(cache.lock);
    cache.byRoot[e.get()] = tree;
    // The new entry survives this sweep because `tree` still holds a second share of it.
    if (cache.byRoot.size() >= cache.sweepAt) cache.sweep();
    return tree;
}

// f must be a Function node of this tree. The lock also guards the arenas, which have none of
// their own and are shared by all bodies of the tree. Functions nested in the body stay unprepared
// until they are asked for, so the lock is not taken twice.
const Node* NodeTree::prepareBody(const Node& f) {
    std::lock_guard<std::mutex> guard(buildLock_);
    NodeExtra& x = *f.extra;
    if (x.bodyReady.load(std::memory_order_relaxed)) return f.a;
    const ExprPtr& body = f.src->as<EFunction>().body;
    // Only this lock's holder writes the body, and readers take it after the flag.
    Node* built = body ? build(*body) : nullptr;
    giveSteps(built, prepareArithmetic(built));
    const_cast<Node&>(f).a = built;
    // Set last and with release order, so a reader that sees the flag through an acquire load also
    // sees the finished body. A function without a body sets it too, with a null `a`. If building
    // throws, the flag stays unset and the next call starts again.
    x.bodyReady.store(true, std::memory_order_release);
    return f.a;
}

void NodeTree::prepareCaptures(const Node& f) {
    std::lock_guard<std::mutex> guard(buildLock_);
    NodeExtra& x = *f.extra;
    if (x.capturesReady.load(std::memory_order_relaxed)) return;
    const CaptureNames::Result& r = CaptureNames::of(f.src->as<EFunction>(), captures_);
    x.capturesAll = r.all;
    x.captures = names_.makeArray(r.names.size());
    std::copy(r.names.begin(), r.names.end(), x.captures.begin());
    // One slot for each captured name, at the same index as in captures.
    x.captureSlots = slots_.makeArray(r.names.size());
    x.capturesReady.store(true, std::memory_order_release);
}

// Consecutive calls with the same argument list share one array of parameters; only the last list
// is remembered. A null list leaves the extra as it was made. required counts the arguments that
// are not optional wherever they stand, so `(a, ?b, c)` gives 2.
void NodeTree::paramsOf(const FunctionArgs* args, NodeExtra& x) {
    if (!args) return;
    if (args != lastArgs_) {
        NodeSpan<Node::Param> params = params_.makeArray(args->size());
        int32_t required = 0;
        for (size_t i = 0; i < args->size(); ++i) {
            const FunctionArg& arg = (*args)[i];
            params[i] = Node::Param{Names::intern(arg.name), arg.opt};
            if (!arg.opt) ++required;
        }
        lastArgs_ = args;
        lastParams_ = params;
        lastRequired_ = required;
    }
    x.params = lastParams_;
    x.required = lastRequired_;
}

Node* NodeTree::make(NodeOp op, const Expr& e) {
    Node* n = nodes_.make();
    n->op = op;
    // A plain pointer is enough, since expr_ keeps the expression alive as long as the tree.
    n->src = &e;
    n->tree = this;
    return n;
}

Node* NodeTree::makeWithExtra(NodeOp op, const Expr& e) {
    Node* n = make(op, e);
    n->extra = extras_.make();
    return n;
}

// Recurses as deep as the script nests, hence the stack check at each level. An absent child
// becomes a null Node pointer, and in a list it keeps its place.
Node* NodeTree::build(const Expr& e) {
    StackLimit::check();
    auto sub = [&](const ExprPtr& p) { return p ? build(*p) : nullptr; };
    auto subs = [&](const ExprList& l) {
        // Building the items may take more arrays from this same arena while `out` is being
        // filled; that is fine because its blocks never move.
        NodeSpan<Node*> out = lists_.makeArray(l.size());
        for (size_t i = 0; i < l.size(); ++i) out[i] = sub(l[i]);
        return out;
    };
    switch (e.kind) {
    case ExprKind::EConst: {
        Node* n = make(NodeOp::Const, e);
        const Const& c = e.as<EConst>().c;
        switch (c.kind) {
        case ConstKind::CInt: n->value = rt::Dynamic(c.i); break;
        case ConstKind::CFloat: n->value = rt::Dynamic::number(c.f); break;
        case ConstKind::CString: n->value = rt::Dynamic(c.s.str()); break;
        }
        return n;
    }
    case ExprKind::EIdent: {
        Node* n = make(NodeOp::Ident, e);
        n->name = Names::intern(e.as<EIdent>().name);
        return n;
    }
    case ExprKind::EVar: {
        const auto& v = e.as<EVar>();
        Node* n = make(NodeOp::Var, e);
        n->name = Names::intern(v.name);
        n->a = sub(v.init);
        return n;
    }
    // Wrappers that only evaluate their child: entering the child sets the current node to
    // it at once, so folding them away changes no position.
    case ExprKind::EParent: return sub(e.as<EParent>().e);
    case ExprKind::EMeta: return sub(e.as<EMeta>().e);
    case ExprKind::ECheckType: return sub(e.as<ECheckType>().e);
    case ExprKind::EBlock: {
        Node* n = make(NodeOp::Block, e);
        n->list = subs(e.as<EBlock>().exprs);
        n->startsRuns = markPlainRuns(n->list);
        return n;
    }
    case ExprKind::EField: {
        const auto& f = e.as<EField>();
        Node* n = make(NodeOp::Field, e);
        n->a = sub(f.e);
        n->name = Names::intern(f.field);
        n->member = escapedName(f.field);
        return n;
    }
    case ExprKind::EBinop: {
        const auto& b = e.as<EBinop>();
        Node* n = make(NodeOp::Binop, e);
        n->bin = binopOf(b.op);
        n->text = rt::String(b.op.str());
        n->a = sub(b.e1);
        n->b = sub(b.e2);
        return n;
    }
    case ExprKind::EUnop: {
        const auto& u = e.as<EUnop>();
        // An operator not listed below still makes a node, with its text and operand, instead of
        // stopping the build.
        NodeOp op = NodeOp::BadUnop;
        if (u.op == "!")
            op = NodeOp::Not;
        else if (u.op == "-")
            op = NodeOp::Neg;
        else if (u.op == "~")
            op = NodeOp::BitNot;
        else if (u.op == "++" || u.op == "--")
            op = NodeOp::Increment;
        Node* n = make(op, e);
        n->prefix = u.prefix;
        n->delta = u.op == "--" ? -1 : 1;
        n->text = rt::String(u.op.str());
        n->a = sub(u.e);
        return n;
    }
    case ExprKind::ECall: {
        const auto& c = e.as<ECall>();
        // Only a field that is the callee itself makes a method call, with the receiver in `a`. In
        // `(o.f)(x)` the callee is a parenthesis, so it becomes a CallValue whose `a` is the Field
        // node.
        if (c.e && c.e->kind == ExprKind::EField) {
            const auto& f = c.e->as<EField>();
            Node* n = make(NodeOp::CallMethod, e);
            n->list = subs(c.args);
            n->a = sub(f.e);
            n->name = Names::intern(f.field);
            n->member = escapedName(f.field);
            return n;
        }
        Node* n = make(NodeOp::CallValue, e);
        n->list = subs(c.args);
        n->a = sub(c.e);
        return n;
    }
    case ExprKind::EIf: {
        const auto& i = e.as<EIf>();
        Node* n = make(NodeOp::If, e);
        n->a = sub(i.cond);
        n->b = sub(i.e1);
        n->c = sub(i.e2);
        return n;
    }
    case ExprKind::EWhile: {
        const auto& w = e.as<EWhile>();
        Node* n = make(NodeOp::While, e);
        n->a = sub(w.cond);
        n->b = sub(w.body);
        return n;
    }
    case ExprKind::EDoWhile: {
        const auto& w = e.as<EDoWhile>();
        Node* n = make(NodeOp::DoWhile, e);
        n->a = sub(w.cond);
        n->b = sub(w.body);
        return n;
    }
    case ExprKind::EFor: {
        const auto& f = e.as<EFor>();
        Node* n = make(NodeOp::For, e);
        n->name = Names::intern(f.v);
        n->a = sub(f.it);
        n->b = sub(f.body);
        return n;
    }
    case ExprKind::EBreak: return make(NodeOp::Break, e);
    case ExprKind::EContinue: return make(NodeOp::Continue, e);
    // Only the parameters and the name are prepared here; the body waits for prepareBody, so a
    // function that is never asked for costs one node and its extra.
    case ExprKind::EFunction: {
        const auto& f = e.as<EFunction>();
        Node* n = makeWithExtra(NodeOp::Function, e);
        paramsOf(f.args.get(), *n->extra);
        n->extra->named = f.name.has_value();
        if (f.name) n->name = Names::intern(*f.name);
        return n;
    }
    case ExprKind::EReturn: {
        Node* n = make(NodeOp::Return, e);
        n->a = sub(e.as<EReturn>().e);
        return n;
    }
    case ExprKind::EArray: {
        const auto& a = e.as<EArray>();
        Node* n = make(NodeOp::Index, e);
        n->a = sub(a.e);
        n->b = sub(a.index);
        return n;
    }
    case ExprKind::EArrayDecl: {
        const auto& d = e.as<EArrayDecl>();
        // The first element alone decides, and an empty list is an array. Each `key => value` is
        // built as a Binop with the key in `a` and the value in `b`.
        const bool isMap = !d.elems.empty() && d.elems[0] && d.elems[0]->kind == ExprKind::EBinop &&
                           d.elems[0]->as<EBinop>().op == "=>";
        Node* n = make(isMap ? NodeOp::MapDecl : NodeOp::ArrayDecl, e);
        n->list = subs(d.elems);
        return n;
    }
    case ExprKind::ENew: {
        const auto& nw = e.as<ENew>();
        Node* n = make(NodeOp::New, e);
        n->name = Names::intern(nw.cl);
        n->list = subs(nw.args);
        return n;
    }
    case ExprKind::EThrow: {
        Node* n = make(NodeOp::Throw, e);
        n->a = sub(e.as<EThrow>().e);
        return n;
    }
    case ExprKind::ETry: {
        const auto& t = e.as<ETry>();
        Node* n = make(NodeOp::Try, e);
        n->a = sub(t.e);
        n->name = Names::intern(t.v);
        n->b = sub(t.ecatch);
        return n;
    }
    case ExprKind::EObject: {
        const auto& o = e.as<EObject>();
        Node* n = makeWithExtra(NodeOp::Object, e);
        // Names and values run in parallel by index, in source order, with repeated names kept.
        n->extra->fieldNames = names_.makeArray(o.fields.size());
        n->list = lists_.makeArray(o.fields.size());
        for (size_t i = 0; i < o.fields.size(); ++i) {
            n->extra->fieldNames[i] = escapedName(o.fields[i].name);
            n->list[i] = sub(o.fields[i].e);
        }
        return n;
    }
    case ExprKind::ETernary: {
        const auto& t = e.as<ETernary>();
        Node* n = make(NodeOp::Ternary, e);
        n->a = sub(t.cond);
        n->b = sub(t.e1);
        n->c = sub(t.e2);
        return n;
    }
    case ExprKind::ESwitch: {
        const auto& s = e.as<ESwitch>();
        Node* n = makeWithExtra(NodeOp::Switch, e);
        n->a = sub(s.e);
        n->extra->cases = cases_.makeArray(s.cases.size());
        for (size_t i = 0; i < s.cases.size(); ++i) {
            n->extra->cases[i].values = subs(s.cases[i].values);
            n->extra->cases[i].body = sub(s.cases[i].expr);
        }
        // The default branch goes in `b`, apart from the cases, and is null when there is none.
        n->b = sub(s.def);
        return n;
    }
    }
    // A kind without a case above becomes a constant whose value stays as the arena made it.
    return make(NodeOp::Const, e);
}

}  // namespace script
