// Type expressions: named types with parameters, function types, anonymous structures.

#include "runtime/Values.h"
#include "script/Parser.h"
#include "script/ParserNodes.h"

namespace script {

CTypePtr Parser::parseType() {
    NestingGuard guard(*this);
    Token tk = token();
    switch (tk.kind) {
    case TokenKind::TId: {
        push(std::move(tk));
        std::vector<std::string> path = parsePath();
        std::optional<std::vector<CTypePtr>> params;
        Token t = token();
        if (t.isOp("<")) {
            params.emplace();
            for (;;) {
                params->push_back(parseType());
                Token t2 = token();
                if (t2.is(TokenKind::TComma)) continue;
                if (t2.is(TokenKind::TOp) && t2.s[0] == '>') {
                    // The lexer joins a closing ">" with the operator characters after it
                    // (">>", ">=", ">->"): keep the rest for whoever reads next, behind
                    // anything already put back.
                    if (t2.s.size() > 1)
                        tokens.insert(tokens.begin(),
                                      PushedToken{Token::op(t2.s.substr(1)), rt::wrapAdd(tokenMin, 1), tokenMax});
                    break;
                }
                unexpected(t2);
            }
        } else {
            push(std::move(t));
        }
        return parseTypeNext(CType::makePath(std::move(path), std::move(params)));
    }
    case TokenKind::TPOpen: return parseFunctionType();
    case TokenKind::TBrOpen: return parseAnonType();
    default: unexpected(tk);
    }
}

CTypePtr Parser::parseFunctionType() {
    Token a = token();
    Token b = token();
    bool named = a.is(TokenKind::TPClose) || (a.is(TokenKind::TId) && b.is(TokenKind::TDoubleDot));
    push(std::move(b));
    push(std::move(a));
    if (named) {
        std::shared_ptr<FunctionArgs> args = parseFunctionArgs();
        std::vector<CTypePtr> types;
        for (const FunctionArg& arg : *args) {
            if (arg.value)
                error(ErrorDef::custom("Default values not allowed in function types"), arg.value->pmin,
                      arg.value->pmax);
            CTypePtr t = arg.t;
            if (arg.opt) t = CType::makeOpt(std::move(t));
            types.push_back(CType::makeNamed(arg.name, std::move(t)));
        }
        return arrowTail(std::move(types));
    }
    CTypePtr t = parseType();
    Token tk = token();
    if (tk.is(TokenKind::TPClose)) return parseTypeNext(CType::makeParent(std::move(t)));
    if (!tk.is(TokenKind::TComma)) unexpected(tk);
    std::vector<CTypePtr> args{std::move(t)};
    do {
        args.push_back(parseType());
    } while (maybe(Token(TokenKind::TComma)));
    ensure(TokenKind::TPClose);
    return arrowTail(std::move(args));
}

CTypePtr Parser::arrowTail(std::vector<CTypePtr> args) {
    Token tk = token();
    if (!tk.isOp("->")) unexpected(tk);
    CTypePtr ret = parseType();
    return CType::makeFun(std::move(args), std::move(ret));
}

CTypePtr Parser::parseAnonType() {
    std::vector<AnonTypeField> fields;
    std::optional<MetaList> meta;
    for (;;) {
        Token tk = token();
        if (tk.is(TokenKind::TBrClose)) break;
        if (tk.isId("var")) {
            std::string name = getIdent();
            ensure(TokenKind::TDoubleDot);
            CTypePtr t = parseType();
            fields.push_back(AnonTypeField{std::move(name), std::move(t), std::move(meta)});
            meta.reset();
            ensure(TokenKind::TSemicolon);
        } else if (tk.is(TokenKind::TId)) {
            std::string name = std::move(tk.s);
            ensure(TokenKind::TDoubleDot);
            CTypePtr t = parseType();
            fields.push_back(AnonTypeField{std::move(name), std::move(t), std::move(meta)});
            meta.reset();
            Token sep = token();
            if (sep.is(TokenKind::TComma)) continue;
            if (sep.is(TokenKind::TBrClose)) break;
            unexpected(sep);
        } else if (tk.is(TokenKind::TMeta)) {
            if (!meta) meta.emplace();
            std::string name = std::move(tk.s);
            meta->push_back(MetaEntry{std::move(name), parseMetaArgs()});
        } else {
            unexpected(tk);
        }
    }
    return parseTypeNext(CType::makeAnon(std::move(fields)));
}

CTypePtr Parser::parseTypeNext(CTypePtr t) {
    Token tk = token();
    if (tk.isOp("->")) {
        CTypePtr rest = parseType();
        if (rest->kind == CTypeKind::CTFun) {
            rest->args.insert(rest->args.begin(), std::move(t));
            return rest;
        }
        return CType::makeFun({std::move(t)}, std::move(rest));
    }
    push(std::move(tk));
    return t;
}

std::vector<std::string> Parser::parsePath() {
    std::vector<std::string> path{getIdent()};
    for (;;) {
        Token tk = token();
        if (!tk.is(TokenKind::TDot)) {
            push(std::move(tk));
            return path;
        }
        path.push_back(getIdent());
    }
}

}  // namespace script
