// Conditional sections: #if, #elseif, #else and #end, decided while the text is lexed.

#include "script/Parser.h"
#include "script/ParserNodes.h"

namespace script {

Token Parser::preprocess(const std::string& name) {
    if (auto t = preprocessStep(name)) return std::move(*t);
    return token();
}

std::optional<Token> Parser::preprocessStep(const std::string& name) {
    if (name == "if") {
        // Conditions and skipped branches nest through the lexer: bound them like any nesting.
        NestingGuard guard(*this);
        ExprPtr cond = parsePreproCond();
        bool taken = evalPreproCond(*cond);
        preprocStack.push_back(PreprocFrame{taken, false, ++nextFrameId_});
        if (!taken) skipTokens();
        return std::nullopt;
    }
    if ((name == "else" || name == "elseif") && !preprocStack.empty()) {
        PreprocFrame& f = preprocStack.back();
        // A branch of this #if was taken and its rest is being skipped up to #end: the later
        // branches are skipped too, their conditions as ordinary tokens.
        if (f.done) return std::nullopt;
        if (f.r) {
            f.r = false;
            f.done = true;
            NestingGuard guard(*this);
            skipTokens();
            return std::nullopt;
        }
        preprocStack.pop_back();
        if (name == "else") {
            preprocStack.push_back(PreprocFrame{true, false, ++nextFrameId_});
            return std::nullopt;
        }
        return preprocessStep("if");
    }
    if (name == "end" && !preprocStack.empty()) {
        preprocStack.pop_back();
        return std::nullopt;
    }
    return Token(TokenKind::TPrepro, name);
}

void Parser::skipTokens() {
    // Scripts can call this by name with no section open: there is no branch to skip.
    if (preprocStack.empty()) error(ErrorDef::invalidPreprocessor("No open #if"), readPos, readPos);
    size_t k = preprocStack.size() - 1;
    uint64_t frame = preprocStack[k].id;
    int32_t p = readPos;
    for (;;) {
        Token t = token();
        // The frame test comes first: an #end that closes the skipped branch at the very end
        // of the text is followed by TEof, and that #if is closed.
        if (k >= preprocStack.size() || preprocStack[k].id != frame) {
            push(std::move(t));
            return;
        }
        if (t.is(TokenKind::TEof)) error(ErrorDef::invalidPreprocessor("Unclosed"), p, p);
    }
}

ExprPtr Parser::parsePreproCond() {
    NestingGuard guard(*this);
    Token t = token();
    switch (t.kind) {
    case TokenKind::TPOpen: push(std::move(t)); return parseExpr();
    case TokenKind::TId: {
        auto n = node<EIdent>();
        n->name = shared(t.s);
        return n;
    }
    case TokenKind::TOp:
        if (t.s == "!") {
            ExprPtr operand = parsePreproCond();
            auto n = node<EUnop>();
            n->op = shared("!");
            n->prefix = true;
            n->e = std::move(operand);
            return n;
        }
        break;
    default: break;
    }
    unexpected(t);
}

bool Parser::preprocValue(const std::string& name) const {
    return preprocesorValues.count(name) > 0;
}

bool Parser::evalPreproCond(const Expr& e) {
    return evalCond(e, 0);
}

bool Parser::evalCond(const Expr& e, int depth) {
    auto cannotEval = [this](const Expr& x) {
        error(ErrorDef::invalidPreprocessor("Can't eval " + std::string(exprKindName(x.kind))), readPos, readPos);
    };
    if (depth > kMaxNesting) nestingTooDeep(readPos, readPos);
    // Long "a || b || c" chains lean to the left: walk that spine in a loop, recursing only
    // into right operands and other kinds.
    std::vector<const EBinop*> chain;
    const Expr* x = &e;
    while (x->kind == ExprKind::EBinop) {
        const auto& b = x->as<EBinop>();
        if (b.op != "&&" && b.op != "||") cannotEval(*x);
        chain.push_back(&b);
        x = b.e1.get();
    }
    bool value = false;
    switch (x->kind) {
    case ExprKind::EIdent: value = preprocValue(x->as<EIdent>().name); break;
    case ExprKind::EUnop: {
        const auto& u = x->as<EUnop>();
        if (u.op != "!") cannotEval(*x);
        value = !evalCond(*u.e, depth + 1);
        break;
    }
    case ExprKind::EParent: value = evalCond(*x->as<EParent>().e, depth + 1); break;
    default: cannotEval(*x);
    }
    for (size_t i = chain.size(); i-- > 0;) {
        const EBinop& b = *chain[i];
        if (b.op == "&&" ? value : !value) value = evalCond(*b.e2, depth + 1);
    }
    return value;
}

}  // namespace script
