// Module texts: package, import, class and typedef declarations with metadata and fields.

#include "script/Parser.h"
#include "script/ParserNodes.h"

namespace script {

// Reads one token ahead per round: the end of the text finishes the list, and another token is put
// back so that parseModuleDecl sees it as its own first token. A text without declarations gives
// an empty list.
std::vector<ModuleDecl> Parser::parseModule(std::string_view content, std::string_view originName) {
    // Only a view without a data pointer falls back to "script"; an empty name that has one is
    // kept as it is.
    initParser(originName.data() ? originName : std::string_view("script"));
    allowTypes = true;
    allowMetadata = true;
    // Checked before the text is copied into the parser. A text of exactly kMaxInput bytes is
    // already refused, and the position is 0 because nothing has been read yet.
    if (content.size() >= kMaxInput) error(ErrorDef::custom("Script too large"), 0, 0);
    input.assign(content);
    input_at = 0;
    std::vector<ModuleDecl> decls;
    for (;;) {
        Token tk = token();
        if (tk.is(TokenKind::TEof)) return decls;
        push(std::move(tk));
        decls.push_back(parseModuleDecl());
    }
}

// Reads metadata, then modifiers, then the keyword that picks the kind. Metadata and modifiers
// come before the kind is known, so they wait in locals: a class takes all of them, a typedef
// takes the metadata and isPrivate, and package and import leave them out of the result.
ModuleDecl Parser::parseModuleDecl() {
    MetaList meta = parseMetadata();
    std::string ident = getIdent();
    bool isPrivate = false;
    bool isExtern = false;
    // Modifiers may come in either order and may repeat: "private extern class A" and "extern
    // private class A" give the same flags.
    while (ident == "extern" || ident == "private") {
        if (ident == "extern")
            isExtern = true;
        else
            isPrivate = true;
        ident = getIdent();
    }
    ModuleDecl d;
    if (ident == "package") {
        d.kind = ModuleDeclKind::DPackage;
        d.path = parsePath();
        ensure(TokenKind::TSemicolon);
        return d;
    }
    if (ident == "import") {
        // "import a.b.*;" starts the path with "a", then appends "b" after the first point, and
        // the star after the second sets everything, leaving the path at [a, b].
        d.kind = ModuleDeclKind::DImport;
        d.path.push_back(getIdent());
        for (;;) {
            Token tk = token();
            if (!tk.is(TokenKind::TDot)) {
                // The token that ends the path is put back, since the check for the semicolon
                // below has to read it.
                push(std::move(tk));
                break;
            }
            tk = token();
            if (tk.is(TokenKind::TId))
                d.path.push_back(std::move(tk.s));
            else if (tk.isOp("*"))
                d.everything = true;
            else
                unexpected(tk);
        }
        ensure(TokenKind::TSemicolon);
        return d;
    }
    if (ident == "class") {
        auto c = std::make_shared<ClassDecl>();
        c->name = getIdent();
        parseParams();
        for (;;) {
            Token tk = token();
            // The two clauses may be mixed in any order. Interfaces add up, while a later
            // "extends" replaces an earlier one.
            if (tk.isId("extends")) {
                c->extend = parseType();
            } else if (tk.isId("implements")) {
                c->implement.push_back(parseType());
            } else {
                push(std::move(tk));
                break;
            }
        }
        ensure(TokenKind::TBrOpen);
        while (!maybe(Token(TokenKind::TBrClose))) c->fields.push_back(parseField());
        c->meta = std::move(meta);
        c->isPrivate = isPrivate;
        c->isExtern = isExtern;
        d.kind = ModuleDeclKind::DClass;
        d.cls = std::move(c);
        return d;
    }
    if (ident == "typedef") {
        auto t = std::make_shared<TypedefDecl>();
        t->name = getIdent();
        parseParams();
        ensureToken(Token::op("="));
        t->t = parseType();
        t->meta = std::move(meta);
        t->isPrivate = isPrivate;
        d.kind = ModuleDeclKind::DTypedef;
        d.def = std::move(t);
        return d;
    }
    // getIdent gave only the text, so an identifier token is rebuilt for the message. The call
    // does not return, which is why no value follows it.
    unexpected(Token::id(ident));
}

MetaList Parser::parseMetadata() {
    MetaList meta;
    for (;;) {
        Token tk = token();
        if (!tk.is(TokenKind::TMeta)) {
            push(std::move(tk));
            return meta;
        }
        // The name comes without its "@" but keeps a colon: "@:keep" is stored as ":keep" and
        // "@keep" as "keep".
        std::string name = std::move(tk.s);
        meta.push_back(MetaEntry{std::move(name), parseMetaArgs()});
    }
}

void Parser::parseParams() {
    if (maybe(Token::op("<"))) error(ErrorDef::invalidOp("Unsupported class type parameters"), readPos, readPos);
}

// Modifiers are collected in source order, repeats included, until "function" or "var" decides the
// kind and completes the field. Another word is an error.
FieldDecl Parser::parseField() {
    FieldDecl f;
    f.meta = parseMetadata();
    for (;;) {
        std::string id = getIdent();
        if (id == "override")
            f.access.push_back(FieldAccess::AOverride);
        else if (id == "public")
            f.access.push_back(FieldAccess::APublic);
        else if (id == "private")
            f.access.push_back(FieldAccess::APrivate);
        else if (id == "inline")
            f.access.push_back(FieldAccess::AInline);
        else if (id == "static")
            f.access.push_back(FieldAccess::AStatic);
        else if (id == "macro")
            f.access.push_back(FieldAccess::AMacro);
        else if (id == "function") {
            f.name = getIdent();
            ParsedFunction fn = parseFunctionDecl();
            f.kind.kind = FieldKind::Tag::KFunction;
            f.kind.f = FunctionDecl{std::move(fn.args), std::move(fn.body), std::move(fn.ret)};
            return f;
        } else if (id == "var") {
            f.name = getIdent();
            VarDecl& v = f.kind.v;
            f.kind.kind = FieldKind::Tag::KVar;
            // Optional accessors: "var x(get, set):Int" stores "get" and "set" as plain names,
            // without checking here what they say.
            if (maybe(Token(TokenKind::TPOpen))) {
                v.get = getIdent();
                ensure(TokenKind::TComma);
                v.set = getIdent();
                ensure(TokenKind::TPClose);
            }
            if (maybe(Token(TokenKind::TDoubleDot))) v.type = parseType();
            if (maybe(Token::op("="))) v.expr = parseExpr();
            // With an initial value only isBlock decides, and the declared type no longer counts.
            // Without one, an anonymous structure type may end the field by itself: "var
            // p:{x:Int}" can go without a semicolon, "var n:Int" cannot. An optional semicolon is
            // still taken when present, so that it is not left for the next field.
            bool semicolonOptional = v.expr ? isBlock(v.expr.get()) : (v.type && v.type->kind == CTypeKind::CTAnon);
            if (semicolonOptional)
                maybe(Token(TokenKind::TSemicolon));
            else
                ensure(TokenKind::TSemicolon);
            return f;
        } else {
            unexpected(Token::id(id));
        }
    }
}

}  // namespace script
