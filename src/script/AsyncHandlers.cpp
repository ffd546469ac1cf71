/*
 * Runs blocks and loops in steps, so that the caller of handleNext regains control after each
 * statement or pass. A step answers SKeep while there is more to do, null when the block or loop
 * is finished, or the value that stopped it. Each handler notes the length of the interpreter's
 * declared log when it is made and restores to that length when it ends. Scripts can read and
 * replace the trees through computed fields, while trees_ keeps the nodes behind the raw pointers
 * alive.
 */
#include "script/AsyncHandlers.h"

#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IteratorWalk.h"
#include "runtime/Values.h"
#include "script/TreeValues.h"

namespace script {

namespace {

int32_t lengthOf(const std::vector<Interp::Declared>& log) {
    return static_cast<int32_t>(log.size());
}

// A tree handed over by name: its prepared root, with the tree kept alive by the handler.
const Node* adoptTree(const rt::Dynamic& tree, std::vector<std::shared_ptr<NodeTree>>& keep) {
    std::shared_ptr<NodeTree> t = Interp::prepare(tree);
    if (!t) return nullptr;
    // Trees are only added to keep, so replacing a node leaves the tree of the earlier one alive,
    // even if that node is being evaluated at the time.
    keep.push_back(t);
    return t->root();
}

rt::Dynamic treeValueOf(const Node* n) {
    return n ? TreeValues::expr(n->src) : rt::Dynamic();
}

// Statements and loop parts point into the tree of their run, which the handler keeps.
std::vector<std::shared_ptr<NodeTree>> treesHolding(const Node* n) {
    if (!n) return {};
    // BlockHandler passes only its first statement and WhileHandler only its condition, so all
    // nodes given to one constructor must belong to the same tree.
    return {n->tree->shared_from_this()};
}

// What a loop step answers after its pass: a break ends the loop, a return ends it and goes
// on to the frame step, anything else asks for the next pass.
rt::Dynamic afterPass(AsyncInterp& in, size_t back, rt::Dynamic v) {
    if (Interp::isBreak(v)) {
        in.restore(back);
        return rt::Dynamic();
    }
    if (Interp::isReturn(v)) {
        in.restore(back);
        return v;
    }
    return AsyncInterp::SKeep();
}

}  // namespace

// ---- BlockHandler --------------------------------------------------------------------------

BlockHandler::BlockHandler(std::vector<const Node*> exprs, rt::Ref<AsyncInterp> p)
    : old(lengthOf(p->declared)),
      parent(std::move(p)),
      exprs_(std::move(exprs)),
      trees_(treesHolding(exprs_.empty() ? nullptr : exprs_.front())) {}

rt::Dynamic BlockHandler::handleNext() {
    if (!parent) return rt::Dynamic();
    // parent is a field scripts can write; this reference keeps the interpreter alive through the
    // step even if the statement clears the field.
    rt::Ref<AsyncInterp> in = parent;
    // i is open to scripts too, so a negative value is checked as well and ends the block. With
    // two statements, the first two calls run them and the third lands here.
    if (i < 0 || static_cast<size_t>(i) >= exprs_.size()) {
        in->restore(old < 0 ? 0 : static_cast<size_t>(old));
        return rt::Dynamic();
    }
    const Node* statement = exprs_[static_cast<size_t>(i)];
    // Advanced before the statement runs, so a statement that calls handleNext again or throws is
    // not repeated, and a value it writes to i stands.
    ++i;
    rt::Dynamic v = in->handleExpr(statement);
    // Unlike afterPass, a block hands a break on to its caller, since it belongs to a loop outside
    // the block.
    if (Interp::isStop(v)) {
        in->restore(old < 0 ? 0 : static_cast<size_t>(old));
        return v;
    }
    return AsyncInterp::SKeep();
}

rt::Dynamic BlockHandler::getExprs() const {
    // A new array on each read: changing it leaves the block as it was until it is assigned back
    // to exprs.
    auto list = rt::makeArray();
    for (const Node* n : exprs_) list->items.push_back(treeValueOf(n));
    return rt::Dynamic(std::move(list));
}

void BlockHandler::setExprs(const rt::Dynamic& value) {
    std::vector<const Node*> exprs;
    if (auto* a = value.as<rt::ArrayObj>())
        for (const rt::Dynamic& item : a->items) exprs.push_back(adoptTree(item, trees_));
    // The new list takes over only once complete, so an exception while preparing a tree leaves
    // the old one in place. A value that is not an array gives an empty list, and the next step
    // ends the block.
    exprs_.swap(exprs);
}

void BlockHandler::reflect(rt::ClassBuilder<BlockHandler>& c) {
    c.name("script._AsyncInterp.BlockHandler")
        .noCtor()
        .field("i", &BlockHandler::i)
        .field("old", &BlockHandler::old)
        .computedField("exprs", &BlockHandler::getExprs, &BlockHandler::setExprs)
        .field("parent", &BlockHandler::parent)
        .method("handleNext", &BlockHandler::handleNext);
}

// ---- WhileHandler --------------------------------------------------------------------------

WhileHandler::WhileHandler(const Node* econd, const Node* e, rt::Ref<AsyncInterp> p)
    : old(lengthOf(p->declared)), parent(std::move(p)), econd_(econd), e_(e), trees_(treesHolding(econd)) {}

// One call tests the condition and runs at most one pass. By dynamicNotEquals, Int 1 goes on,
// while Int 0, Int 2 and null end the loop.
rt::Dynamic WhileHandler::handleNext() {
    if (!parent) return rt::Dynamic();
    rt::Ref<AsyncInterp> in = parent;
    const size_t back = old < 0 ? 0 : static_cast<size_t>(old);
    // Unlike the synchronous loop, any value not unequal to true runs a pass (a String too).
    if (rt::dynamicNotEquals(in->expr(econd_), rt::Dynamic(true))) {
        in->restore(back);
        return rt::Dynamic();
    }
    return afterPass(*in, back, in->expr(e_));
}

rt::Dynamic WhileHandler::getCond() const {
    return treeValueOf(econd_);
}
void WhileHandler::setCond(const rt::Dynamic& tree) {
    econd_ = adoptTree(tree, trees_);
}
rt::Dynamic WhileHandler::getBody() const {
    return treeValueOf(e_);
}
void WhileHandler::setBody(const rt::Dynamic& tree) {
    e_ = adoptTree(tree, trees_);
}

void WhileHandler::reflect(rt::ClassBuilder<WhileHandler>& c) {
    c.name("script._AsyncInterp.WhileHandler")
        .noCtor()
        .field("old", &WhileHandler::old)
        .computedField("econd", &WhileHandler::getCond, &WhileHandler::setCond)
        .computedField("e", &WhileHandler::getBody, &WhileHandler::setBody)
        .field("parent", &WhileHandler::parent)
        .method("handleNext", &WhileHandler::handleNext);
}

// ---- ForHandler ----------------------------------------------------------------------------

ForHandler::ForHandler(Name n, const Node* source, const Node* e, rt::Ref<AsyncInterp> p)
    : parent(std::move(p)), n_(n), e_(e), trees_(treesHolding(e)) {
    // p has been moved from by now, so the constructor goes through parent. The source is
    // evaluated before the loop variable is logged.
    it = parent->makeIterator(parent->expr(source));
    // Taken before the push below, so that restoring also covers the loop variable: with 3 entries
    // logged, old is 3 and the push makes 4.
    old = lengthOf(parent->declared);
    // The loop variable's earlier cell comes back when the loop ends.
    Locals::Entry* entry = parent->locals->find(n_);
    parent->declared.push_back(Interp::Declared{n_, entry ? entry->value : rt::Dynamic()});
}

rt::Dynamic ForHandler::handleNext() {
    if (!parent) return rt::Dynamic();
    rt::Ref<AsyncInterp> in = parent;
    const size_t back = old < 0 ? 0 : static_cast<size_t>(old);
    // it is a writable field: each step walks what it holds then.
    rt::Dynamic more = rt::IteratorWalk(it).hasNextAnswer();
    // toInt decides, so false, a Float such as 0.5 and a text without a leading number all end the
    // loop.
    if (more.isNull() || rt::toInt(more) == 0) {
        in->restore(back);
        return rt::Dynamic();
    }
    // The constructor has logged the variable's earlier value, so this step pushes nothing to
    // declared, however many passes run.
    in->locals->declare(n_, rt::IteratorWalk(it).next());
    return afterPass(*in, back, in->expr(e_));
}

rt::String ForHandler::getName() const {
    return n_->text;
}
void ForHandler::setName(const rt::String& name) {
    // Later steps bind the new name; the entry logged by the constructor keeps the first one.
    n_ = Names::intern(name.view());
}
rt::Dynamic ForHandler::getBody() const {
    return treeValueOf(e_);
}
void ForHandler::setBody(const rt::Dynamic& tree) {
    e_ = adoptTree(tree, trees_);
}

void ForHandler::reflect(rt::ClassBuilder<ForHandler>& c) {
    c.name("script._AsyncInterp.ForHandler")
        .noCtor()
        .field("old", &ForHandler::old)
        .computedField("n", &ForHandler::getName, &ForHandler::setName)
        .field("it", &ForHandler::it)
        .computedField("e", &ForHandler::getBody, &ForHandler::setBody)
        .field("parent", &ForHandler::parent)
        .method("handleNext", &ForHandler::handleNext);
}

}  // namespace script
