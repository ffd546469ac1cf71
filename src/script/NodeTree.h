#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/Dynamic.h"
#include "script/CaptureNames.h"
#include "script/Expr.h"
#include "script/Names.h"
#include "script/NodeArena.h"
#include "script/NodeSpan.h"

namespace rt {
class ClassInfo;
struct MemberInfo;
struct BuiltinMember;
class BuiltinTable;
}  // namespace rt

namespace script {

class NodeTree;

// What the interpreter does at a node, settled once when the tree is prepared: operators
// are resolved to their entry of the operator table, names interned, and wrapper kinds
// that only evaluate their child (parentheses, metadata, type checks) folded away.
enum class NodeOp : uint8_t {
    Const,
    Ident,
    Var,
    Block,
    Field,
    Binop,
    Not,
    Neg,
    Increment,
    BitNot,
    BadUnop,
    CallMethod,
    CallValue,
    If,
    While,
    For,
    Break,
    Continue,
    Function,
    Return,
    Index,
    ArrayDecl,
    MapDecl,
    New,
    Throw,
    Try,
    Object,
    Ternary,
    Switch,
    DoWhile
};

// The entries of the operator table, in the order the table is filled.
enum class BinopId : uint8_t {
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    And,
    Or,
    Xor,
    Shl,
    Shr,
    UShr,
    Eq,
    Neq,
    Ge,
    Le,
    Gt,
    Lt,
    BoolOr,
    BoolAnd,
    Assign,
    Range,
    AddAssign,
    SubAssign,
    MulAssign,
    DivAssign,
    ModAssign,
    AndAssign,
    OrAssign,
    XorAssign,
    ShlAssign,
    ShrAssign,
    UShrAssign,
    Unknown
};
inline constexpr int kBinopCount = 32;
// The comparisons, Eq to Lt.
constexpr bool isComparison(BinopId id) noexcept { return id >= BinopId::Eq && id <= BinopId::Lt; }
// + - * and the comparisons: the operators computed alike on two Ints and on two doubles.
constexpr bool isPlainOperator(BinopId id) noexcept { return id <= BinopId::Mul || isComparison(id); }
// The operator text of each entry ("+", "+=", ...).
const char* binopText(BinopId id);
// The entry of an operator text, or Unknown.
BinopId binopOf(std::string_view text);
// For a compound assignment, the plain operator it applies ("+=" gives "+").
BinopId baseOfAssign(BinopId id);

struct Node;

// One step of the arithmetic of a tree of numeric constants and names (NodeExtra::steps):
// a leaf pushes its value; an operator takes the value on top and a right operand, which is
// the value below it (Operator), or a constant or a name of its own (WithNumber, WithName).
struct ArithmeticStep {
    enum class Kind : uint8_t { Number, Name, Operator, WithNumber, WithName };
    Kind kind = Kind::Number;
    BinopId op = BinopId::Unknown;  // the operator kinds
    // The kind and the operator as one number (codeOf), so that one jump runs a step.
    uint8_t code = 0;
    double number = 0;           // Number, WithNumber: the constant
    const Node* leaf = nullptr;  // Name, WithName: the identifier, whose lookup hints serve the read

    // Number and Name, then each operator kind with each of + - * / %.
    static constexpr uint8_t codeOf(Kind kind, BinopId op) noexcept {
        if (kind <= Kind::Name) return static_cast<uint8_t>(kind);
        return static_cast<uint8_t>(2 + (static_cast<int>(kind) - 2) * 5 + static_cast<int>(op));
    }
};

// What only functions, switches, object literals and arithmetic hold, kept apart so that every
// other node stays small. The lists sit in the tree's arenas.
struct NodeExtra {
    // Function: parameters and how many are required.
    struct Param {
        Name name;
        bool opt;
    };
    NodeSpan<Param> params;
    int32_t required = 0;
    bool named = false;
    // Function: whether the body (the node's `a`) is prepared. Bodies are prepared on the
    // first call (NodeTree::bodyOf), so a file of definitions that calls few of them pays
    // for the nodes of those only.
    std::atomic<bool> bodyReady{false};
    // Function: the locals a closure made here keeps (NodeTree::capturesOf): those of the
    // names its body can reach them by (CaptureNames), or all of them (capturesAll).
    // Worked out for the node's first closure.
    NodeSpan<Name> captures;
    // Per name of captures, the position its entry was last found at in the map a closure
    // was made from: closures made in a loop find theirs there pass after pass.
    NodeSpan<uint32_t> captureSlots;
    bool capturesAll = true;
    std::atomic<bool> capturesReady{false};

    // Switch: values and body of each case.
    struct Case {
        NodeSpan<Node*> values;
        Node* body = nullptr;
    };
    NodeSpan<Case> cases;
    // Object: field names with one leading "__" removed, one per entry of the node's list.
    NodeSpan<Name> fieldNames;

    // Binop of two or more operators (+ - * / %, under at most one comparison at the top) on
    // numeric constants and names only: the same arithmetic as steps on a stack of numbers,
    // operands before their operator, and the leaf evaluated last. Reads have no effects,
    // so the interpreter may try the steps and, on a value that is no number, walk the tree.
    std::vector<ArithmeticStep> steps;
    const Node* lastLeaf = nullptr;
    // The most numbers the steps hold at once.
    static constexpr int kMostStacked = 16;
};

// The statements the interpreter may run in place, without making their value, told by
// their shape when the tree is prepared (Interp::runInPlace checks the values it meets).
enum class InPlace : uint8_t {
    None,
    AssignSteps,      // name = arithmetic with steps
    IncrementName,    // name++, name--, ++name, --name
    FieldArithmetic,  // name.field op= amount, op one of + - * / %, the amount a number, name or name.field
    FieldUpdate       // name.field = name.field op amount: one name and member, op and amount as above
};

// Binop nodes of one operator whose operands the interpreter may read where they are held,
// told by their shape when the tree is prepared (Interp::nameNumberBinop checks the values
// it meets and hands any other to the walk).
enum class OperandShape : uint8_t {
    Any,
    NameNumber,           // name op numeric constant, op one of + - *
    NameNumberComparison  // name op numeric constant, op a comparison
};

// One prepared node. Children point into the same tree.
struct Node {
    using Param = NodeExtra::Param;
    using Case = NodeExtra::Case;

    NodeOp op = NodeOp::Const;
    BinopId bin = BinopId::Unknown;   // Binop
    bool prefix = false;              // Increment
    InPlace inPlace = InPlace::None;  // Binop, Increment
    int32_t delta = 0;                // Increment: +1 or -1
    // Where the name was last found in a locals map (Ident, assignment targets), or the
    // member in an anonymous object's fields (Field, CallMethod).
    mutable uint32_t localSlot = 0;
    OperandShape operands = OperandShape::Any;  // Binop
    // Var directly in a block: how many statements from this one on are declarations whose
    // initial value reading cannot change or fail (none, a constant, a name), which a block
    // in a loop declares again at once, pass after pass (at most kMostPlainRun; see
    // NodeTree::markPlainRuns).
    uint8_t plainRun = 0;
    static constexpr size_t kMostPlainRun = 32;
    bool startsRuns = false;  // Block: whether one of its statements has a plainRun
    const Expr* src = nullptr;  // the node's own expression, for positions and curExpr
    NodeTree* tree = nullptr;
    Node* a = nullptr;
    Node* b = nullptr;
    Node* c = nullptr;
    NodeSpan<Node*> list;     // statements, arguments, elements, object field values
    Name name = nullptr;      // variable, loop variable, catch variable, member (as written)
    Name member = nullptr;    // member name with one leading "__" removed
    rt::String text;          // operator text as written (Binop, unary error)
    rt::Dynamic value;        // Const
    // Function, Switch and Object: what those kinds hold beyond the fields above.
    NodeExtra* extra = nullptr;

    // Where the name was last found in a variables map (Ident): the map's stamp in the high
    // bits, the entry's position in the low ones (Interp::resolveVariable packs them). One
    // word, read and written whole, so that no reader sees half of an update.
    mutable uint64_t globalSlot = 0;
    // Member lookup remembered from the last instance met here.
    mutable const rt::ClassInfo* cachedClass = nullptr;
    mutable const rt::MemberInfo* cachedMember = nullptr;
    mutable const rt::BuiltinTable* cachedTable = nullptr;
    mutable const rt::BuiltinMember* cachedBuiltin = nullptr;
};

// A parsed tree prepared for the interpreter. It keeps its expression tree alive, so that
// positions and curExpr stay readable while anything (a closure, the interpreter's current
// node) points into it.
class NodeTree : public std::enable_shared_from_this<NodeTree> {
public:
    explicit NodeTree(ExprPtr root);
    NodeTree(const NodeTree&) = delete;
    NodeTree& operator=(const NodeTree&) = delete;

    Node* root() const noexcept { return root_; }
    const ExprPtr& expr() const noexcept { return expr_; }

    // The prepared tree of an expression, shared by every run of the same tree.
    static std::shared_ptr<NodeTree> of(const ExprPtr& e);

    // The body of a Function node of any tree, prepared on first use; null for a function
    // without body. Safe on any thread.
    static const Node* bodyOf(const Node* f) {
        if (f->extra->bodyReady.load(std::memory_order_acquire)) return f->a;
        return f->tree->prepareBody(*f);
    }
    // The locals that closures made at a Function node of any tree keep, in its extra part
    // (captures, capturesAll), worked out on first use. Safe on any thread.
    static const NodeExtra& capturesOf(const Node* f) {
        if (!f->extra->capturesReady.load(std::memory_order_acquire)) f->tree->prepareCaptures(*f);
        return *f->extra;
    }

private:
    const Node* prepareBody(const Node& f);
    void prepareCaptures(const Node& f);
    Node* build(const Expr& e);
    Node* make(NodeOp op, const Expr& e);
    // make, with the node's extra part.
    Node* makeWithExtra(NodeOp op, const Expr& e);
    // A function's parameters and how many are required. The parser gives functions with
    // the same plain parameters one list, so a file of definitions mostly repeats the last.
    void paramsOf(const FunctionArgs* args, NodeExtra& x);
    // Gives each largest arithmetic of numbers and names under n its steps (NodeExtra::steps);
    // each node is visited once. The count of operators when n itself is such arithmetic,
    // else -1.
    int prepareArithmetic(Node* n);
    // The steps of n when its arithmetic has opCount operators, enough to gain from them.
    void giveSteps(Node* n, int opCount);
    // Marks n's inPlace by its shape, once its operands have their steps.
    static void markInPlace(Node* n);
    // Marks the operands' shape of n, arithmetic or a comparison of leaves.
    static void markOperands(Node* n);
    // Marks each declaration among a block's statements with its plainRun; whether any has
    // one.
    static bool markPlainRuns(NodeSpan<Node*> statements);
    // Appends n's steps to out; false when they would stack more than kMostStacked.
    static bool appendSteps(const Node* n, std::vector<ArithmeticStep>& out, int& stacked, int& most,
                            const Node*& lastLeaf);

    ExprPtr expr_;
    NodeArena<Node> nodes_;
    NodeArena<NodeExtra> extras_;
    NodeArena<Node*> lists_;
    NodeArena<Node::Param> params_;
    NodeArena<Node::Case> cases_;
    NodeArena<Name> names_;
    NodeArena<uint32_t> slots_;
    // paramsOf's last list. The tree holds its expression tree, so the address is not reused.
    const FunctionArgs* lastArgs_ = nullptr;
    NodeSpan<Node::Param> lastParams_;
    int32_t lastRequired_ = 0;
    Node* root_ = nullptr;
    // What the function literals of the tree capture, as far as worked out (keyed by their
    // expressions, which the tree keeps alive).
    CaptureNames::Memo captures_;
    std::mutex buildLock_;  // bodies prepared later may be asked for on several threads
};

}  // namespace script
