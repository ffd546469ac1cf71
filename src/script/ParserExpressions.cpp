// Statements and expressions: operands, postfix continuations, operator chains, object and
// array literals, comprehensions, arrow functions and metadata.
//
// The grammar is recursive descent in which a binary operator parses the whole rest of the
// expression as its right operand and then rotates the tree into shape: the new operator sinks
// down the left spine of the right operand while it binds at least as tightly as the node it
// meets (never for right-associative operators), and a prefix operator wraps the leftmost
// operand of everything that follows it. Done literally, that costs stack and time in
// proportion to the length of the chain at every operator. Here a chain is read in a loop and
// folded from the right with the left spine kept in a vector; the trees, positions and line
// numbers are the ones the rotations give.

#include <algorithm>
#include <climits>

#include "runtime/Values.h"
#include "script/Parser.h"
#include "script/ParserNodes.h"

namespace script {

namespace {

bool isSpineKind(const Expr* e) {
    return e && (e->kind == ExprKind::EBinop || e->kind == ExprKind::ETernary);
}

ExprPtr& leftSlot(Expr* n) {
    return n->kind == ExprKind::EBinop ? n->as<EBinop>().e1 : n->as<ETernary>().cond;
}

// Priority order with absent entries: two present ones compare as numbers, two absent ones
// count as equal, and an absent one never compares with a present one.
bool lessOrEqual(const std::optional<int32_t>& a, const std::optional<int32_t>& b) {
    if (a && b) return *a <= *b;
    return !a && !b;
}

}  // namespace

// ---- statements ---------------------------------------------------------------------------

void Parser::parseFullExpr(ExprList& exprs) {
    ExprPtr e = parseExpr();
    exprs.push_back(e);
    Token tk = token();
    while (tk.is(TokenKind::TComma) && e->kind == ExprKind::EVar) {
        e = parseStructure("var");
        exprs.push_back(e);
        tk = token();
    }
    if (!tk.is(TokenKind::TSemicolon) && !tk.is(TokenKind::TEof)) {
        if (isBlock(e.get()))
            push(std::move(tk));
        else
            unexpected(tk);
    }
}

bool Parser::isBlock(const Expr* e) {
    while (e) {
        switch (e->kind) {
        case ExprKind::EBlock:
        case ExprKind::EObject:
        case ExprKind::ESwitch: return true;
        case ExprKind::EFunction: e = e->as<EFunction>().body.get(); continue;
        case ExprKind::EVar: {
            const auto& v = e->as<EVar>();
            if (v.init) {
                e = v.init.get();
                continue;
            }
            return v.type && v.type->kind == CTypeKind::CTAnon;
        }
        case ExprKind::EIf: {
            const auto& i = e->as<EIf>();
            e = i.e2 ? i.e2.get() : i.e1.get();
            continue;
        }
        case ExprKind::EBinop: e = e->as<EBinop>().e2.get(); continue;
        case ExprKind::EUnop: {
            const auto& u = e->as<EUnop>();
            if (u.prefix) return false;
            e = u.e.get();
            continue;
        }
        case ExprKind::EWhile: e = e->as<EWhile>().body.get(); continue;
        case ExprKind::EDoWhile: e = e->as<EDoWhile>().body.get(); continue;
        case ExprKind::EFor: e = e->as<EFor>().body.get(); continue;
        case ExprKind::EReturn: e = e->as<EReturn>().e.get(); continue;
        case ExprKind::ETry: e = e->as<ETry>().ecatch.get(); continue;
        case ExprKind::EMeta: e = e->as<EMeta>().e.get(); continue;
        default: return false;
        }
    }
    return false;
}

// ---- expressions --------------------------------------------------------------------------

ExprPtr Parser::parseExpr() {
    NestingGuard guard(*this);
    return runChain(nullptr);
}

ExprPtr Parser::parseExprNext(ExprPtr e1) {
    NestingGuard guard(*this);
    return runChain(std::move(e1));
}

Parser::Chain& Parser::chainScratch() {
    auto level = static_cast<size_t>(nesting_);
    while (chains_.size() <= level) chains_.push_back(std::make_unique<Chain>());
    Chain& c = *chains_[level];
    c.items.clear();
    c.prefixes.clear();
    return c;
}

// Reads one operator chain, "operand op operand op ... operand", each operand with its prefix
// operators and postfix continuations, then folds it into one tree. `first`, when given, is
// the first operand, already parsed with its continuations.
ExprPtr Parser::runChain(ExprPtr first) {
    Chain& c = chainScratch();
    for (;;) {
        ChainItem item;
        item.prefixBegin = item.prefixEnd = static_cast<uint32_t>(c.prefixes.size());
        ExprPtr o = std::move(first);
        bool terminal = false;  // made without the postfix continuation (block, metadata, arrow function)
        if (!o) {
            Token tk = readPrefixes(c);
            item.prefixEnd = static_cast<uint32_t>(c.prefixes.size());
            o = parseOperand(std::move(tk), terminal);
        }
        bool more = !terminal && parsePostfix(o, item.op);
        item.operand = std::move(o);
        c.items.push_back(std::move(item));
        if (!more) return foldChain(c);
    }
}

// The prefix operators before an operand, into the chain's list; returns the token after them.
Token Parser::readPrefixes(Chain& c) {
    size_t begin = c.prefixes.size();
    Token tk = token();
    while (tk.is(TokenKind::TOp)) {
        if (!unops.count(tk.s)) unexpected(tk);
        // Each prefix operator nests its operand one level deeper.
        if (nesting_ + static_cast<int>(c.prefixes.size() - begin) >= kMaxNesting) nestingTooDeep(tokenMin, tokenMax);
        c.prefixes.push_back(Prefix{std::move(tk.s), tokenMin});
        tk = token();
    }
    return tk;
}

// The continuations of operand `o`: field accesses, calls, indexing, postfix "++" and "--",
// and a ternary, which ends the chain. Returns true with `op` set when a binary operator
// follows (the chain goes on), false when the chain ends here.
bool Parser::parsePostfix(ExprPtr& o, std::string& op) {
    for (;;) {
        Token tk = token();
        switch (tk.kind) {
        case TokenKind::TOp: {
            auto u = unops.find(tk.s);
            if (u == unops.end() || !u->second) {
                op = std::move(tk.s);
                return true;
            }
            // "++" or "--" after an operand; after a block it begins the next statement.
            if (isBlock(o.get()) || o->kind == ExprKind::EParent) {
                push(std::move(tk));
                return false;
            }
            auto n = node<EUnop>(o->pmin);
            n->op = shared(tk.s);
            n->prefix = false;
            n->e = std::move(o);
            o = std::move(n);
            break;
        }
        case TokenKind::TDot: {
            std::string field = getIdent();
            auto n = node<EField>(o->pmin);
            n->field = shared(field);
            n->e = std::move(o);
            o = std::move(n);
            break;
        }
        case TokenKind::TPOpen: {
            ExprList args = parseExprList(TokenKind::TPClose);
            auto n = node<ECall>(o->pmin);
            n->e = std::move(o);
            n->args = std::move(args);
            o = std::move(n);
            break;
        }
        case TokenKind::TBkOpen: o = parseIndex(std::move(o)); break;
        case TokenKind::TQuestion: o = parseTernary(std::move(o)); return false;
        default: push(std::move(tk)); return false;
        }
    }
}

ExprPtr Parser::parseIndex(ExprPtr o) {
    ExprPtr index = parseExpr();
    ensure(TokenKind::TBkClose);
    auto n = node<EArray>(o->pmin);
    n->e = std::move(o);
    n->index = std::move(index);
    return n;
}

ExprPtr Parser::parseTernary(ExprPtr cond) {
    ExprPtr e1 = parseExpr();
    ensure(TokenKind::TDoubleDot);
    ExprPtr e2 = parseExpr();
    auto n = node<ETernary>(cond->pmin, e2->pmax);
    n->cond = std::move(cond);
    n->e1 = std::move(e1);
    n->e2 = std::move(e2);
    return n;
}

// One operand from its first token on, without its continuations. `terminal` is set for the
// operands that take none: blocks, metadata and arrow functions.
ExprPtr Parser::parseOperand(Token tk, bool& terminal) {
    int32_t p1 = tokenMin;
    switch (tk.kind) {
    case TokenKind::TId: {
        if (ExprPtr e = parseStructure(tk.s)) return e;
        auto n = node<EIdent>();
        n->name = shared(tk.s);
        return n;
    }
    case TokenKind::TConst: {
        auto n = node<EConst>();
        n->c = std::move(tk.c);
        return n;
    }
    case TokenKind::TPOpen: return parseParenthesized(p1, terminal);
    case TokenKind::TBrOpen: return parseBraces(p1, terminal);
    case TokenKind::TBkOpen: return parseArrayLiteral(p1);
    case TokenKind::TMeta: {
        if (!allowMetadata) unexpected(tk);
        std::optional<ExprList> args = parseMetaArgs();
        ExprPtr e = parseExpr();
        auto n = node<EMeta>(p1);
        n->name = std::move(tk.s);
        n->args = std::move(args);
        n->e = std::move(e);
        terminal = true;
        return n;
    }
    default: unexpected(tk);
    }
}

// After "(": a parenthesised expression, a type check "(e : T)", or the start of an arrow
// function's argument list "(a, ...", "(a : T, ...".
ExprPtr Parser::parseParenthesized(int32_t p1, bool& terminal) {
    ExprPtr e = parseExpr();
    Token t = token();
    if (t.is(TokenKind::TPClose)) {
        auto n = node<EParent>(p1, tokenMax);
        n->e = std::move(e);
        return n;
    }
    CTypePtr type;
    if (t.is(TokenKind::TDoubleDot)) {
        type = parseType();
        t = token();
        if (t.is(TokenKind::TPClose)) {
            auto n = node<ECheckType>(p1, tokenMax);
            n->e = std::move(e);
            n->t = std::move(type);
            return n;
        }
    }
    if (!t.is(TokenKind::TComma) || e->kind != ExprKind::EIdent) unexpected(t);
    auto args = pool_.make<FunctionArgs>();
    args->push_back(FunctionArg{e->as<EIdent>().name, false, std::move(type), nullptr});
    terminal = true;
    return parseLambda(std::move(args), e->pmin);
}

// After "{": an empty object, an object literal (a key followed by a colon), or a block.
ExprPtr Parser::parseBraces(int32_t p1, bool& terminal) {
    Token t = token();
    if (t.is(TokenKind::TBrClose)) return node<EObject>(p1);
    bool key = t.is(TokenKind::TId) || (allowJSON && t.is(TokenKind::TConst) && t.c.kind == ConstKind::CString);
    if (key) {
        Token next = token();
        bool colon = next.is(TokenKind::TDoubleDot);
        push(std::move(next));
        push(std::move(t));
        if (colon) return parseObject(p1);
    } else {
        push(std::move(t));
    }
    ExprList exprs;
    for (;;) {
        parseFullExpr(exprs);
        Token end = token();
        if (end.is(TokenKind::TBrClose)) break;
        push(std::move(end));
    }
    auto b = node<EBlock>(p1);
    exprs.shrink_to_fit();  // blocks stay as long as the tree: no spare room in each
    b->exprs = std::move(exprs);
    terminal = true;
    return b;
}

// After "[": an array literal, or a comprehension when its one element is a loop.
ExprPtr Parser::parseArrayLiteral(int32_t p1) {
    ExprList elems;
    Token t = token();
    while (!t.is(TokenKind::TBkClose)) {
        push(std::move(t));
        elems.push_back(parseExpr());
        t = token();
        if (t.is(TokenKind::TComma)) t = token();
    }
    if (elems.size() == 1 && (elems[0]->kind == ExprKind::EFor || elems[0]->kind == ExprKind::EWhile ||
                              elems[0]->kind == ExprKind::EDoWhile))
        return arrayComprehension(p1, elems[0]);
    auto n = node<EArrayDecl>(p1);
    n->elems = std::move(elems);
    return n;
}

// "[for (...) e]" becomes a block that fills a temporary array and yields it:
// { var __a_N = []; for (...) __a_N.push(e); __a_N }.
ExprPtr Parser::arrayComprehension(int32_t p1, const ExprPtr& loop) {
    std::string tmp = "__a_" + std::to_string(uid);
    uid = static_cast<int32_t>(static_cast<uint32_t>(uid) + 1);
    auto decl = node<EArrayDecl>(p1);
    auto var = node<EVar>(p1);
    var->name = shared(tmp);
    var->init = std::move(decl);
    ExprPtr filled = mapCompr(tmp, loop);
    auto result = node<EIdent>(p1);
    result->name = shared(tmp);
    auto b = node<EBlock>(p1);
    b->exprs = {std::move(var), std::move(filled), std::move(result)};
    return b;
}

// ---- operator chains ----------------------------------------------------------------------
//
// A chain is folded from its last operand to its first. The tree folded so far is reached
// through its left spine (spine_, root first): each new binary operator sinks from the root
// down that spine while it binds at least as tightly as the node it meets, and takes what lies
// below the point where it stops as its right operand. The spine is split into runs so that
// the stopping point is found by a binary search instead of a walk; the invariants that make
// this valid are stated with the fields in Parser.h and kept by pushSpine, closeRun and
// trimRuns.

Parser::OpInfo Parser::opInfo(const std::string& op) const {
    OpInfo info{opRightAssoc.count(op) > 0, std::nullopt};
    auto p = opPriority.find(op);
    if (p != opPriority.end()) info.prio = p->second;
    return info;
}

// Whether operator `a`, inserted above node `n`, sinks below it: a ternary never stops it, a
// right-associative operator never sinks.
bool Parser::sinks(const OpInfo& a, const SpineEntry& n) {
    return !a.rightAssoc && (n.ternary || lessOrEqual(a.prio, n.prio));
}

// Appends a node at the bottom of the spine. It joins the last run only when it would itself
// sink under the run's bottom: so down a run, priorities never rise and all are present or all
// absent (below a ternary head), and whatever sinks under a run's bottom sinks under the whole
// run. Otherwise the last run is closed and the node starts a new one.
void Parser::pushSpine(Expr* n, const OpInfo& info) {
    SpineEntry entry{n, n->kind == ExprKind::ETernary, info.rightAssoc, info.prio};
    if (spine_.empty()) {
        segments_.assign(1, 0);
        runMin_.clear();
        runPrio_.clear();
    } else if (entry.ternary || !sinks(info, spine_.back())) {
        closeRun();
        segments_.push_back(spine_.size());
    }
    spine_.push_back(entry);
}

// The run that ends at the current bottom of the spine gets its entry in the run index: the
// prefix minimum of the bottoms' sort keys and the prefix "some bottom has a priority". A
// bottom's sort key orders it by what it stops: a ternary stops nothing (highest key), a node
// without priority stops every operator that has one (lowest key), any other node stops the
// operators of a greater priority number.
void Parser::closeRun() {
    const SpineEntry& bottom = spine_.back();
    int64_t key = bottom.ternary ? INT64_MAX : bottom.prio ? int64_t{*bottom.prio} : INT64_MIN;
    bool prio = !bottom.ternary && bottom.prio.has_value();
    runMin_.push_back(runMin_.empty() ? key : std::min(runMin_.back(), key));
    runPrio_.push_back(static_cast<uint8_t>(prio || (!runPrio_.empty() && runPrio_.back())));
}

// After the spine was cut to spineSize entries: drops the runs that started in the cut part and
// reopens the run that now ends the spine (its bottom may have changed), so that runMin_ and
// runPrio_ again hold one entry per run but the last.
void Parser::trimRuns(size_t spineSize) {
    while (!segments_.empty() && segments_.back() >= spineSize) segments_.pop_back();
    size_t closed = segments_.empty() ? 0 : segments_.size() - 1;
    runMin_.resize(closed);
    runPrio_.resize(closed);
}

// Appends the left spine of an operand (its binary and ternary nodes, down to its leftmost
// leaf), which now continues the spine below the node that holds it.
void Parser::absorbSpine(Expr* x) {
    for (Expr* n = x; isSpineKind(n); n = leftSlot(n).get())
        pushSpine(n, n->kind == ExprKind::EBinop ? opInfo(n->as<EBinop>().op) : OpInfo{false, std::nullopt});
}

// The number of spine nodes that operator `a` sinks under, from the root: the index at which
// it is inserted.
size_t Parser::findInsertion(const OpInfo& a) const {
    if (a.rightAssoc) return 0;
    size_t n = spine_.size();
    if (n == 0) return 0;
    // The operator sinks under a whole run exactly when it sinks under the run's bottom, so it
    // stops in the first run whose bottom stops it. Among the closed runs that is a binary
    // search, since runMin_ only falls and runPrio_ only turns true along the spine; failing
    // that, the last run is tested on its own. Within the run where it stops, the nodes it
    // sinks under are a top part, found by walking up from the run's bottom: the nodes walked
    // over leave the spine at the insertion, so the walks cost as much as the pushes.
    size_t closed = runMin_.size();
    size_t s = closed;
    if (a.prio) {
        int64_t p = *a.prio;
        s = static_cast<size_t>(
            std::partition_point(runMin_.begin(), runMin_.end(), [p](int64_t key) { return key >= p; }) -
            runMin_.begin());
    } else {
        s = static_cast<size_t>(
            std::partition_point(runPrio_.begin(), runPrio_.end(), [](uint8_t prio) { return !prio; }) -
            runPrio_.begin());
    }
    size_t end;
    if (s < closed) {
        end = segments_[s + 1];
    } else {
        s = segments_.size() - 1;
        end = n;
        if (sinks(a, spine_[n - 1])) return n;
    }
    size_t i = end - 1;
    while (i > segments_[s] && !sinks(a, spine_[i - 1])) --i;
    return i;
}

// Puts "x op" in front of the tree folded so far: the new node takes the subtree at its
// insertion point as its right operand and x as its left one, whose spine continues the spine.
void Parser::insertBinop(ExprPtr& root, const std::string& op, ExprPtr x) {
    OpInfo a = opInfo(op);
    size_t n = spine_.size();
    size_t i = findInsertion(a);
    // Nodes below the insertion point leave the spine as part of the new operator's right
    // operand: their start is settled now, that of the leftmost leaf they had. Nodes above it
    // are the ones the literal rotation rebuilds: they take the current line.
    int32_t leafPmin = (n == 0 ? root : leftSlot(spine_[n - 1].node))->pmin;
    for (size_t j = i; j < n; ++j) spine_[j].node->pmin = leafPmin;
    for (size_t j = staleFrom_; j < i && j < n; ++j) spine_[j].node->line = line;
    ExprPtr& slot = i == 0 ? root : leftSlot(spine_[i - 1].node);
    ExprPtr right = std::move(slot);
    auto b = node<EBinop>(x->pmin, right->pmax);
    b->op = shared(op);
    b->e1 = std::move(x);
    b->e2 = std::move(right);
    Expr* inserted = b.get();
    slot = std::move(b);
    spine_.resize(i);
    trimRuns(i);
    pushSpine(inserted, a);
    staleFrom_ = spine_.size();
    absorbSpine(leftSlot(inserted).get());
}

// A prefix operator wraps the leftmost leaf of the tree folded so far; before a tree that is a
// lone number, a minus sign becomes part of the number. The literal rotation rebuilds the
// whole spine, so every node of it takes the current line.
void Parser::applyPrefix(ExprPtr& root, const Prefix& p) {
    if (spine_.empty() && root->kind == ExprKind::EConst && p.op == "-") {
        const Const& c = root->as<EConst>().c;
        if (c.kind == ConstKind::CInt || c.kind == ConstKind::CFloat) {
            auto n = node<EConst>(p.start, root->pmax);
            n->c = c.kind == ConstKind::CInt ? Const::ofInt(rt::wrapNegate(c.i)) : Const::ofFloat(-c.f);
            root = std::move(n);
            return;
        }
    }
    ExprPtr& leaf = spine_.empty() ? root : leftSlot(spine_.back().node);
    auto u = node<EUnop>(leaf->pmin, leaf->pmax);
    u->op = shared(p.op);
    u->prefix = true;
    u->e = std::move(leaf);
    leaf = std::move(u);
    for (size_t j = staleFrom_; j < spine_.size(); ++j) spine_[j].node->line = line;
    staleFrom_ = spine_.size();
}

// The single steps, for callers that hold trees already built. Both walk down the left spine
// in a loop and rebuild the nodes they passed from the bottom up, so a long spine takes no
// stack.
ExprPtr Parser::makeBinop(const std::string& op, ExprPtr e1, ExprPtr e) {
    OpInfo a = opInfo(op);
    std::vector<Expr*> passed;
    for (Expr* n = e.get(); isSpineKind(n); n = leftSlot(n).get()) {
        bool ternary = n->kind == ExprKind::ETernary;
        OpInfo info = ternary ? OpInfo{false, std::nullopt} : opInfo(n->as<EBinop>().op);
        if (!sinks(a, SpineEntry{n, ternary, info.rightAssoc, info.prio})) break;
        passed.push_back(n);
    }
    ExprPtr leaf = passed.empty() ? e : leftSlot(passed.back());
    auto b = node<EBinop>(e1->pmin, leaf->pmax);
    b->op = shared(op);
    b->e1 = e1;
    b->e2 = std::move(leaf);
    const int32_t pmin = e1->pmin;
    return rebuildPassed(passed, std::move(b), [pmin](Expr*) { return pmin; });
}

ExprPtr Parser::makeUnop(const std::string& op, ExprPtr e) {
    std::vector<Expr*> passed;
    for (Expr* n = e.get(); isSpineKind(n); n = leftSlot(n).get()) passed.push_back(n);
    ExprPtr leaf = passed.empty() ? e : leftSlot(passed.back());
    auto u = node<EUnop>(leaf->pmin, leaf->pmax);
    u->op = shared(op);
    u->prefix = true;
    u->e = std::move(leaf);
    return rebuildPassed(passed, std::move(u), [](Expr* old) { return leftSlot(old)->pmin; });
}

// Rebuilds, bottom up, the spine nodes a rotation walked past, each over the node built
// below it; pminOf gives the start of each rebuilt node.
template <class PminOf>
ExprPtr Parser::rebuildPassed(const std::vector<Expr*>& passed, ExprPtr result, PminOf pminOf) {
    for (auto it = passed.rbegin(); it != passed.rend(); ++it) {
        Expr* old = *it;
        if (old->kind == ExprKind::EBinop) {
            const auto& o = old->as<EBinop>();
            auto n = node<EBinop>(pminOf(old), o.e2->pmax);
            n->op = shared(o.op);
            n->e1 = std::move(result);
            n->e2 = o.e2;
            result = std::move(n);
        } else {
            const auto& o = old->as<ETernary>();
            auto n = node<ETernary>(pminOf(old), old->pmax);
            n->cond = std::move(result);
            n->e1 = o.e1;
            n->e2 = o.e2;
            result = std::move(n);
        }
    }
    return result;
}

// Folds a chain read by runChain into one tree, from its last operand to its first; at the end
// the nodes still on the spine get the start of the leftmost leaf.
ExprPtr Parser::foldChain(Chain& c) {
    spine_.clear();
    segments_.clear();
    runMin_.clear();
    runPrio_.clear();
    staleFrom_ = 0;
    ExprPtr root;
    for (size_t k = c.items.size(); k-- > 0;) {
        ChainItem& item = c.items[k];
        if (!root) {
            root = std::move(item.operand);
            absorbSpine(root.get());
        } else {
            insertBinop(root, item.op, std::move(item.operand));
        }
        for (uint32_t p = item.prefixEnd; p-- > item.prefixBegin;) applyPrefix(root, c.prefixes[p]);
    }
    if (!spine_.empty()) {
        int32_t leafPmin = leftSlot(spine_.back().node)->pmin;
        for (auto& entry : spine_) entry.node->pmin = leafPmin;
    }
    spine_.clear();
    segments_.clear();
    c.items.clear();
    c.prefixes.clear();
    return root;
}

// ---- literals and helpers -----------------------------------------------------------------

ExprPtr Parser::parseObject(int32_t p1) {
    std::vector<ObjectField> fields;
    for (;;) {
        Token tk = token();
        std::string key;
        if (tk.is(TokenKind::TId)) {
            key = std::move(tk.s);
        } else if (tk.is(TokenKind::TConst)) {
            if (!allowJSON || tk.c.kind != ConstKind::CString) unexpected(tk);
            key = std::move(tk.c.s);
        } else if (tk.is(TokenKind::TBrClose)) {
            break;
        } else {
            unexpected(tk);
        }
        ensure(TokenKind::TDoubleDot);
        ExprPtr value = parseExpr();
        fields.push_back(ObjectField{std::move(key), std::move(value)});
        tk = token();
        if (tk.is(TokenKind::TBrClose)) break;
        if (!tk.is(TokenKind::TComma)) unexpected(tk);
    }
    auto o = node<EObject>(p1);
    o->fields = std::move(fields);
    return parseExprNext(std::move(o));
}

ExprPtr Parser::parseLambda(std::shared_ptr<FunctionArgs> args, int32_t pmin) {
    for (;;) {
        std::string name = getIdent();
        CTypePtr t;
        if (maybe(Token(TokenKind::TDoubleDot))) t = parseType();
        args->push_back(FunctionArg{std::move(name), false, std::move(t), nullptr});
        Token tk = token();
        if (tk.is(TokenKind::TComma)) continue;
        if (tk.is(TokenKind::TPClose)) break;
        unexpected(tk);
    }
    ensureToken(Token::op("->"));
    ExprPtr body = parseExpr();
    auto ret = node<EReturn>(pmin);
    ret->e = std::move(body);
    auto f = node<EFunction>(pmin);
    f->args = std::move(args);
    f->body = std::move(ret);
    return f;
}

std::optional<ExprList> Parser::parseMetaArgs() {
    Token tk = token();
    if (!tk.is(TokenKind::TPOpen)) {
        push(std::move(tk));
        return std::nullopt;
    }
    ExprList args;
    tk = token();
    if (tk.is(TokenKind::TPClose)) return args;
    push(std::move(tk));
    for (;;) {
        args.push_back(parseExpr());
        tk = token();
        if (tk.is(TokenKind::TPClose)) break;
        if (!tk.is(TokenKind::TComma)) unexpected(tk);
    }
    return args;
}

ExprPtr Parser::mapCompr(const std::string& tmp, const ExprPtr& e) {
    switch (e->kind) {
    case ExprKind::EFor: {
        const auto& f = e->as<EFor>();
        auto n = node<EFor>(e->pmin, e->pmax);
        n->v = f.v;
        n->it = f.it;
        n->body = mapCompr(tmp, f.body);
        return n;
    }
    case ExprKind::EWhile: {
        const auto& w = e->as<EWhile>();
        auto n = node<EWhile>(e->pmin, e->pmax);
        n->cond = w.cond;
        n->body = mapCompr(tmp, w.body);
        return n;
    }
    case ExprKind::EDoWhile: {
        const auto& w = e->as<EDoWhile>();
        auto n = node<EDoWhile>(e->pmin, e->pmax);
        n->cond = w.cond;
        n->body = mapCompr(tmp, w.body);
        return n;
    }
    case ExprKind::EIf: {
        const auto& i = e->as<EIf>();
        if (i.e2) break;
        auto n = node<EIf>(e->pmin, e->pmax);
        n->cond = i.cond;
        n->e1 = mapCompr(tmp, i.e1);
        return n;
    }
    case ExprKind::EBlock: {
        const auto& b = e->as<EBlock>();
        if (b.exprs.size() != 1) break;
        auto n = node<EBlock>(e->pmin, e->pmax);
        n->exprs.push_back(mapCompr(tmp, b.exprs[0]));
        return n;
    }
    case ExprKind::EParent: {
        auto n = node<EParent>(e->pmin, e->pmax);
        n->e = mapCompr(tmp, e->as<EParent>().e);
        return n;
    }
    default: break;
    }
    auto id = node<EIdent>(e->pmin, e->pmax);
    id->name = shared(tmp);
    auto field = node<EField>(e->pmin, e->pmax);
    field->e = std::move(id);
    field->field = shared("push");
    auto call = node<ECall>(e->pmin, e->pmax);
    call->e = std::move(field);
    call->args.push_back(e);
    return call;
}

}  // namespace script
