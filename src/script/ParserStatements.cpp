// Keyword constructs (if, var, loops, function, return, new, throw, try, switch) and the
// argument and expression lists they share with types and class fields.

#include "script/Parser.h"
#include "script/ParserNodes.h"

namespace script {

namespace {

enum class Keyword {
    None,
    If,
    Var,
    While,
    Do,
    For,
    Break,
    Continue,
    Function,
    Inline,
    Return,
    New,
    Throw,
    Try,
    Switch,
    Else
};

// Every identifier at the start of an expression comes here, so the test is kept cheap.
Keyword keywordOf(const std::string& id) {
    if (id.size() < 2 || id.size() > 8) return Keyword::None;
    switch (id[0]) {
    case 'i':
        if (id == "if") return Keyword::If;
        if (id == "inline") return Keyword::Inline;
        break;
    case 'v':
        if (id == "var") return Keyword::Var;
        break;
    case 'w':
        if (id == "while") return Keyword::While;
        break;
    case 'd':
        if (id == "do") return Keyword::Do;
        break;
    case 'f':
        if (id == "for") return Keyword::For;
        if (id == "function") return Keyword::Function;
        break;
    case 'b':
        if (id == "break") return Keyword::Break;
        break;
    case 'c':
        if (id == "continue") return Keyword::Continue;
        break;
    case 'r':
        if (id == "return") return Keyword::Return;
        break;
    case 'n':
        if (id == "new") return Keyword::New;
        break;
    case 't':
        if (id == "throw") return Keyword::Throw;
        if (id == "try") return Keyword::Try;
        break;
    case 's':
        if (id == "switch") return Keyword::Switch;
        break;
    case 'e':
        if (id == "else") return Keyword::Else;
        break;
    default: break;
    }
    return Keyword::None;
}

}  // namespace

ExprPtr Parser::parseStructure(const std::string& id) {
    Keyword k = keywordOf(id);
    if (k == Keyword::None) return nullptr;
    int32_t p1 = tokenMin;
    switch (k) {
    case Keyword::If: return parseIf(p1);
    case Keyword::Var: return parseVar(p1);
    case Keyword::While: {
        ExprPtr cond = parseExpr();
        ExprPtr body = parseExpr();
        auto n = node<EWhile>(p1, body->pmax);
        n->cond = std::move(cond);
        n->body = std::move(body);
        return n;
    }
    case Keyword::Do: {
        ExprPtr body = parseExpr();
        ensureToken(Token::id("while"));
        ExprPtr cond = parseExpr();
        auto n = node<EDoWhile>(p1, cond->pmax);
        n->cond = std::move(cond);
        n->body = std::move(body);
        return n;
    }
    case Keyword::For: {
        ensure(TokenKind::TPOpen);
        std::string v = getIdent();
        ensureToken(Token::id("in"));
        ExprPtr it = parseExpr();
        ensure(TokenKind::TPClose);
        ExprPtr body = parseExpr();
        auto n = node<EFor>(p1, body->pmax);
        n->v = std::move(v);
        n->it = std::move(it);
        n->body = std::move(body);
        return n;
    }
    case Keyword::Break: return node<EBreak>();
    case Keyword::Continue: return node<EContinue>();
    case Keyword::Function: return parseFunction(p1);
    case Keyword::Inline:
        if (!maybe(Token::id("function"))) unexpected(Token::id("inline"));
        return parseFunction(tokenMin);
    case Keyword::Return: {
        Token tk = token();
        bool bare = tk.is(TokenKind::TSemicolon);
        push(std::move(tk));
        ExprPtr value = bare ? nullptr : parseExpr();
        auto n = node<EReturn>(p1, value ? value->pmax : tokenMax);
        n->e = std::move(value);
        return n;
    }
    case Keyword::New: return parseNew(p1);
    case Keyword::Throw: {
        ExprPtr value = parseExpr();
        auto n = node<EThrow>(p1, value->pmax);
        n->e = std::move(value);
        return n;
    }
    case Keyword::Try: return parseTry(p1);
    case Keyword::Switch: return parseSwitch(p1);
    case Keyword::Else: unexpected(Token::id("else"));
    case Keyword::None: break;
    }
    return nullptr;
}

ExprPtr Parser::parseIf(int32_t p1) {
    ensure(TokenKind::TPOpen);
    ExprPtr cond = parseExpr();
    ensure(TokenKind::TPClose);
    ExprPtr then = parseExpr();
    Token tk = token();
    bool semicolon = false;
    if (tk.is(TokenKind::TSemicolon)) {
        semicolon = true;
        tk = token();
    }
    if (tk.isId("else")) {
        ExprPtr otherwise = parseExpr();
        auto n = node<EIf>(p1, otherwise->pmax);
        n->cond = std::move(cond);
        n->e1 = std::move(then);
        n->e2 = std::move(otherwise);
        return n;
    }
    // No else: give the look-ahead back, and the semicolon too so that the statement ends on it.
    push(std::move(tk));
    if (semicolon) push(Token(TokenKind::TSemicolon));
    auto n = node<EIf>(p1);
    n->cond = std::move(cond);
    n->e1 = std::move(then);
    return n;
}

ExprPtr Parser::parseVar(int32_t p1) {
    std::string name = getIdent();
    Token tk = token();
    CTypePtr type;
    if (tk.is(TokenKind::TDoubleDot) && allowTypes) {
        type = parseType();
        tk = token();
    }
    if (tk.isOp("=")) {
        ExprPtr init = parseExpr();
        auto n = node<EVar>(p1, init->pmax);
        n->name = shared(name);
        n->type = std::move(type);
        n->init = std::move(init);
        return n;
    }
    push(std::move(tk));
    auto n = node<EVar>(p1);
    n->name = shared(name);
    n->type = std::move(type);
    return n;
}

ExprPtr Parser::parseFunction(int32_t p1) {
    Token tk = token();
    std::optional<ExprText> name;
    if (tk.is(TokenKind::TId))
        name = shared(tk.s);
    else
        push(std::move(tk));
    ParsedFunction f = parseFunctionDecl();
    auto n = node<EFunction>(p1, f.body->pmax);
    n->args = std::move(f.args);
    n->body = std::move(f.body);
    n->name = std::move(name);
    n->ret = std::move(f.ret);
    return n;
}

ExprPtr Parser::parseNew(int32_t p1) {
    std::string path = getIdent();
    for (;;) {
        Token tk = token();
        if (tk.is(TokenKind::TDot)) {
            path += '.';
            path += getIdent();
            continue;
        }
        if (tk.is(TokenKind::TPOpen)) break;
        unexpected(tk);
    }
    ExprList args = parseExprList(TokenKind::TPClose);
    auto n = node<ENew>(p1);
    n->cl = std::move(path);
    n->args = std::move(args);
    return n;
}

ExprPtr Parser::parseTry(int32_t p1) {
    ExprPtr tried = parseExpr();
    ensureToken(Token::id("catch"));
    ensure(TokenKind::TPOpen);
    std::string v = getIdent();
    ensure(TokenKind::TDoubleDot);
    CTypePtr type;
    if (allowTypes)
        type = parseType();
    else
        ensureToken(Token::id("Dynamic"));
    ensure(TokenKind::TPClose);
    ExprPtr handler = parseExpr();
    auto n = node<ETry>(p1, handler->pmax);
    n->e = std::move(tried);
    n->v = std::move(v);
    n->t = std::move(type);
    n->ecatch = std::move(handler);
    return n;
}

ExprPtr Parser::parseSwitch(int32_t p1) {
    ExprPtr subject = parseExpr();
    ensure(TokenKind::TBrOpen);
    std::vector<SwitchCase> cases;
    ExprPtr def;
    for (;;) {
        Token tk = token();
        if (tk.isId("case")) {
            SwitchCase c;
            for (;;) {
                c.values.push_back(parseExpr());
                Token sep = token();
                if (sep.is(TokenKind::TComma)) continue;
                if (sep.is(TokenKind::TDoubleDot)) break;
                unexpected(sep);
            }
            c.expr = parseCaseBody();
            cases.push_back(std::move(c));
        } else if (tk.isId("default")) {
            if (def) unexpected(tk);
            ensure(TokenKind::TDoubleDot);
            def = parseCaseBody();
        } else if (tk.is(TokenKind::TBrClose)) {
            break;
        } else {
            unexpected(tk);
        }
    }
    auto n = node<ESwitch>(p1);
    n->e = std::move(subject);
    n->cases = std::move(cases);
    n->def = std::move(def);
    return n;
}

ExprPtr Parser::parseCaseBody() {
    ExprList exprs;
    for (;;) {
        Token tk = token();
        bool stop = tk.isId("case") || tk.isId("default") || tk.is(TokenKind::TBrClose);
        push(std::move(tk));
        if (stop) break;
        parseFullExpr(exprs);
    }
    if (exprs.size() == 1) return exprs[0];
    if (exprs.empty()) return node<EBlock>(tokenMin, tokenMin);
    auto b = node<EBlock>(exprs.front()->pmin, exprs.back()->pmax);
    b->exprs = std::move(exprs);
    return b;
}

std::shared_ptr<FunctionArgs> Parser::parseFunctionArgs() {
    auto args = pool_.make<FunctionArgs>();
    Token tk = token();
    if (tk.is(TokenKind::TPClose)) return args;
    for (;;) {
        bool opt = false;
        if (tk.is(TokenKind::TQuestion)) {
            opt = true;
            tk = token();
        }
        if (!tk.is(TokenKind::TId)) unexpected(tk);
        FunctionArg arg;
        arg.name = shared(tk.s);
        arg.opt = opt;
        if (allowTypes) {
            if (maybe(Token(TokenKind::TDoubleDot))) arg.t = parseType();
            if (maybe(Token::op("="))) arg.value = parseExpr();
        }
        args->push_back(std::move(arg));
        tk = token();
        if (tk.is(TokenKind::TPClose)) break;
        if (!tk.is(TokenKind::TComma)) unexpected(tk);
        tk = token();
    }
    return sharedArgs(std::move(args));
}

std::shared_ptr<FunctionArgs> Parser::sharedArgs(std::shared_ptr<FunctionArgs> args) {
    std::string key;
    for (const FunctionArg& a : *args) {
        if (a.t || a.value) return args;  // sub-trees with positions of their own
        key += a.opt ? '?' : ' ';
        key += a.name.str();
        key += '\0';
    }
    return plainArgs_.try_emplace(std::move(key), std::move(args)).first->second;
}

ParsedFunction Parser::parseFunctionDecl() {
    ensure(TokenKind::TPOpen);
    ParsedFunction f;
    f.args = parseFunctionArgs();
    if (allowTypes) {
        Token tk = token();
        if (tk.is(TokenKind::TDoubleDot))
            f.ret = parseType();
        else
            push(std::move(tk));
    }
    f.body = parseExpr();
    return f;
}

ExprList Parser::parseExprList(TokenKind etk) {
    ExprList args;
    Token tk = token();
    if (tk.kind == etk && !tokenKindHasParam(etk)) return args;
    push(std::move(tk));
    for (;;) {
        args.push_back(parseExpr());
        tk = token();
        if (!tk.is(TokenKind::TComma)) break;
    }
    if (tk.kind != etk || tokenKindHasParam(etk)) unexpected(tk);
    return args;
}

}  // namespace script
