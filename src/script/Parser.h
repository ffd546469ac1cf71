#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "script/Error.h"
#include "script/Expr.h"
#include "script/ExprPool.h"
#include "script/ExprTextTable.h"
#include "script/Token.h"

namespace script {

// A token put back with the positions it had.
struct PushedToken {
    PushedToken(Token&& token, int32_t tokenMin, int32_t tokenMax)
        : t(std::move(token)), min(tokenMin), max(tokenMax) {}
    Token t;
    int32_t min = 0;
    int32_t max = 0;
};

// One open #if. `r` is true while its branch's tokens reach the parser; `done` marks an #if
// whose taken branch has ended, so that its later #elseif and #else take no branch.
struct PreprocFrame {
    bool r = false;
    bool done = false;
    uint64_t id = 0;  // frames are told apart by identity, not by value
};

// What parseFunctionDecl returns.
struct ParsedFunction {
    std::shared_ptr<FunctionArgs> args;
    CTypePtr ret;
    ExprPtr body;
};

// The binary operators by priority group (a smaller group binds tighter; group 9 is
// right-associative), and the prefix operators, in the order a new parser enters them.
const std::vector<std::vector<std::string>>& binaryOperatorGroups();
const std::vector<std::string>& unaryOperators();

// Turns script text into expression trees. One object holds the whole state of a parse: the
// lexer, the preprocessor, and expression, statement, type and module parsing all work on
// these fields. One parse at a time per object.
//
// Positions are byte offsets in the UTF-8 text. Every syntax error is thrown as an Error.
// Nesting (brackets, blocks, keyword constructs, prefix operators, types, directives) is limited
// to kMaxNesting levels so that hostile scripts cannot exhaust the stack; flat operator and
// postfix chains of any length are parsed without recursion.
class Parser {
public:
    static constexpr int kMaxNesting = 256;
    // Texts of this size or more are refused (positions are 32-bit).
    static constexpr size_t kMaxInput = 0x7FFF0000;
    // Texts of this size or more have their nodes made in blocks (ExprPool).
    static constexpr size_t kPooledInput = 16 * 1024;

    Parser();

    // ---- fields -------------------------------------------------------------------------
    int32_t line = 1;
    std::string opChars;
    std::string identChars;
    std::unordered_map<std::string, int32_t> opPriority;
    std::unordered_map<std::string, bool> opRightAssoc;
    std::unordered_map<std::string, bool> unops;
    // The names that preprocessor conditions take as defined (those holding a non-null value).
    std::unordered_set<std::string> preprocesorValues;
    bool allowJSON = false;
    bool allowTypes = false;
    bool allowMetadata = false;
    std::string input;
    int32_t input_at = 0;  // scripts may set any value: one outside the text reads as its end
    int32_t ch = 0;        // the read-ahead character; -1 (any negative value) when there is none
    std::array<bool, 256> ops{};
    std::array<bool, 256> idents{};
    int32_t uid = 0;
    std::string origin;
    int32_t readPos = 0;
    int32_t tokenMin = 0;
    int32_t tokenMax = 0;
    int32_t oldTokenMin = 0;
    int32_t oldTokenMax = 0;
    std::vector<PushedToken> tokens;  // the back is read first
    std::vector<PreprocFrame> preprocStack;

    // ---- frame ----------------------------------------------------------------------------
    ExprPtr parseString(std::string_view s, std::string_view origin = "script");
    // parseString on a text the parser takes over as its `input`, so that a large file is
    // not held twice while it is parsed.
    ExprPtr parseTakenString(std::string&& s, std::string_view origin = "script");
    // parseTakenString one top-level expression at a time: each goes to `each` as soon as it
    // is complete, and the parser keeps none, so that a large file's tree is never held
    // whole. The block that parseTakenString makes of several is left to the caller.
    void parseTakenStringEach(std::string&& s, std::string_view origin, const std::function<void(ExprPtr)>& each);
    void initParser(std::string_view origin);
    // Nodes share one copy of the origin name; after `origin` was assigned directly, this
    // makes the nodes made from then on carry the new name.
    void refreshOrigin();
    [[noreturn]] void error(ErrorDef err, int32_t pmin, int32_t pmax);
    [[noreturn]] void invalidChar(int32_t c);
    [[noreturn]] void unexpected(const Token& tk);
    void push(Token&& tk);
    void push(const Token& tk) { push(Token(tk)); }
    void ensure(TokenKind k);
    void ensureToken(const Token& tk);
    bool maybe(const Token& tk);
    std::string getIdent();

    // ---- lexer ----------------------------------------------------------------------------
    Token token();
    Token _token();
    int32_t readChar();
    std::optional<std::string> readChars(int32_t n);
    std::string readString(int32_t q);
    std::string readName(int32_t first);
    Token tokenComment(const std::string& op, int32_t c);

    // ---- preprocessor ---------------------------------------------------------------------
    Token preprocess(const std::string& name);
    ExprPtr parsePreproCond();
    bool evalPreproCond(const Expr& e);
    bool preprocValue(const std::string& name) const;
    void skipTokens();

    // ---- expressions ----------------------------------------------------------------------
    void parseFullExpr(ExprList& exprs);
    static bool isBlock(const Expr* e);
    ExprPtr parseExpr();
    ExprPtr parseExprNext(ExprPtr e1);
    // One rotation step on trees already built: `e` is the whole right-hand side of `op`, or
    // the whole operand of the prefix `op`. The parser itself folds chains without them.
    ExprPtr makeBinop(const std::string& op, ExprPtr e1, ExprPtr e);
    ExprPtr makeUnop(const std::string& op, ExprPtr e);
    ExprPtr parseObject(int32_t p1);
    ExprPtr parseLambda(std::shared_ptr<FunctionArgs> args, int32_t pmin);
    std::optional<ExprList> parseMetaArgs();
    ExprPtr mapCompr(const std::string& tmp, const ExprPtr& e);

    // ---- statements -----------------------------------------------------------------------
    ExprPtr parseStructure(const std::string& id);
    std::shared_ptr<FunctionArgs> parseFunctionArgs();
    ParsedFunction parseFunctionDecl();
    ExprList parseExprList(TokenKind etk);

    // ---- types ----------------------------------------------------------------------------
    CTypePtr parseType();
    CTypePtr parseTypeNext(CTypePtr t);
    std::vector<std::string> parsePath();

    // ---- modules --------------------------------------------------------------------------
    std::vector<ModuleDecl> parseModule(std::string_view content, std::string_view origin = "script");
    ModuleDecl parseModuleDecl();
    FieldDecl parseField();
    MetaList parseMetadata();
    void parseParams();

private:
    void startParse(std::string_view origin, size_t size);
    // What a parse leaves behind: the pool stops, and what its nodes shared goes.
    void endParse() noexcept;
    ExprPtr parseInput();
    void parseInputEach(const std::function<void(ExprPtr)>& each);
    // A prefix operator waiting for its operand's chain.
    struct Prefix {
        std::string op;
        int32_t start;
    };
    // One operand of a binary-operator chain and the operator that follows it.
    struct ChainItem {
        uint32_t prefixBegin = 0;
        uint32_t prefixEnd = 0;
        ExprPtr operand;
        std::string op;
    };
    struct Chain {
        std::vector<ChainItem> items;
        std::vector<Prefix> prefixes;
    };
    template <class PminOf>
    ExprPtr rebuildPassed(const std::vector<Expr*>& passed, ExprPtr result, PminOf pminOf);
    // A node of the left spine of the tree being folded, with its operator's table entry.
    struct SpineEntry {
        Expr* node;
        bool ternary;
        bool rightAssoc;
        std::optional<int32_t> prio;
    };
    struct OpInfo {
        bool rightAssoc;
        std::optional<int32_t> prio;
    };
    class NestingGuard;

    template <class T>
    std::shared_ptr<T> node(int32_t pmin, int32_t pmax);
    template <class T>
    std::shared_ptr<T> node(int32_t pmin);
    template <class T>
    std::shared_ptr<T> node();

    void enterNesting();
    [[noreturn]] void nestingTooDeep(int32_t pmin, int32_t pmax);
    void leaveNesting() { --nesting_; }

    // Class tests by character code. Code 0 is the end of the text and never in a class; codes
    // beyond a byte (a read-ahead character written by a script) are in none.
    bool isOpChar(int32_t c) const { return static_cast<uint32_t>(c) - 1u < 255u && ops[static_cast<size_t>(c)]; }
    bool isIdentChar(int32_t c) const { return static_cast<uint32_t>(c) - 1u < 255u && idents[static_cast<size_t>(c)]; }
    std::string readOperatorRun(int32_t& c);
    Token lexNumber(int32_t c);
    Token lexPoint();
    Token lexExponent(double m, int32_t ce);
    // A directive or comment was consumed: lex the token after it in place of a nested
    // token() call, so that long runs of them take no stack.
    bool resumeAfterSkip(Token& out);
    Token popPushed();
    // token() when none was put back: a token of its own, made in the caller's place.
    Token lexToken();
    std::optional<Token> preprocessStep(const std::string& name);
    std::optional<Token> commentStep(const std::string& op, int32_t c);
    void skipBranch();
    bool evalCond(const Expr& e, int depth);

    Chain& chainScratch();
    ExprPtr runChain(ExprPtr first);
    Token readPrefixes(Chain& c);
    bool parsePostfix(ExprPtr& o, std::string& op);
    ExprPtr parseIndex(ExprPtr o);
    ExprPtr parseTernary(ExprPtr cond);
    ExprPtr parseOperand(Token tk, bool& terminal);
    ExprPtr parseParenthesized(int32_t p1, bool& terminal);
    ExprPtr parseBraces(int32_t p1, bool& terminal);
    ExprPtr parseArrayLiteral(int32_t p1);
    ExprPtr arrayComprehension(int32_t p1, const ExprPtr& loop);
    ExprPtr foldChain(Chain& c);
    OpInfo opInfo(const std::string& op) const;
    static bool sinks(const OpInfo& a, const SpineEntry& n);
    void pushSpine(Expr* n, const OpInfo& info);
    void closeRun();
    void trimRuns(size_t spineSize);
    void absorbSpine(Expr* x);
    size_t findInsertion(const OpInfo& a) const;
    void insertBinop(ExprPtr& root, const std::string& op, ExprPtr x);
    void applyPrefix(ExprPtr& root, const Prefix& p);

    // The parse's one list for each list of parameters that are names only (a file of
    // definitions repeats the same few), else args itself.
    std::shared_ptr<FunctionArgs> sharedArgs(std::shared_ptr<FunctionArgs> args);

    ExprPtr parseIf(int32_t p1);
    ExprPtr parseVar(int32_t p1);
    ExprPtr parseFunction(int32_t p1);
    ExprPtr parseNew(int32_t p1);
    ExprPtr parseTry(int32_t p1);
    ExprPtr parseSwitch(int32_t p1);
    ExprPtr parseCaseBody();
    CTypePtr parseFunctionType();
    CTypePtr parseAnonType();
    CTypePtr arrowTail(std::vector<CTypePtr> args);

    // The node's text for a name or operator: one record per distinct text of the parse.
    ExprText shared(std::string_view text) { return texts_.intern(text); }

    OriginRef originPtr_;
    ExprPool pool_;
    ExprTextTable texts_;  // emptied when a parse ends
    std::unordered_map<std::string, std::shared_ptr<FunctionArgs>> plainArgs_;  // likewise, by sharedArgs
    int nesting_ = 0;
    uint64_t nextFrameId_ = 0;
    std::vector<std::unique_ptr<Chain>> chains_;  // one per nesting level, reused

    // The index over the chain being folded (foldChain), with the invariants it keeps:
    // - spine_ is the left spine of the tree folded so far, root first: the left operand of
    //   each entry's node is the next entry's node, and that of the last one is the leftmost
    //   leaf. The spine's nodes have no settled start (pmin) until they leave it.
    // - segments_ holds the first index of each run of the spine: segments_[0] is 0 and the
    //   starts rise. Below its first node, a run holds nodes that would each sink under the
    //   node above them (pushSpine), so an operator sinks under a whole run exactly when it
    //   sinks under the run's bottom.
    // - runMin_ and runPrio_ hold one entry per run but the last (the closed runs, whose
    //   bottoms stay put until trimRuns reopens them): the smallest sort key of the bottoms of
    //   the runs up to it (closeRun), and whether any of those bottoms has a priority. Along the
    //   spine the first only falls and the second only turns true, which is what makes the
    //   binary searches of findInsertion valid.
    // - Nodes before staleFrom_ carry the current line; those from it on come from operands,
    //   made before the fold with the line of their time, and a rotation that passes them
    //   updates them.
    std::vector<SpineEntry> spine_;
    std::vector<size_t> segments_;
    std::vector<int64_t> runMin_;
    std::vector<uint8_t> runPrio_;
    size_t staleFrom_ = 0;
};

}  // namespace script
