#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace script {

// The kinds of script errors, raised by the parser (syntax) and by the interpreter.
enum class ErrorKind : uint8_t {
    EInvalidChar,
    EUnexpected,
    EUnterminatedString,
    EUnterminatedComment,
    EInvalidPreprocessor,
    EUnknownVariable,
    EInvalidIterator,
    EInvalidOp,
    EInvalidAccess,
    ECustom
};
inline constexpr int kErrorKindCount = 10;
std::string_view errorKindName(ErrorKind k);

// One error kind with its parameter: a character code for EInvalidChar, nothing for the two
// unterminated kinds, a text for every other kind.
struct ErrorDef {
    ErrorKind kind = ErrorKind::ECustom;
    int32_t code = 0;
    std::string text;

    static ErrorDef invalidChar(int32_t code);
    static ErrorDef unexpected(std::string token);
    static ErrorDef unterminatedString();
    static ErrorDef unterminatedComment();
    static ErrorDef invalidPreprocessor(std::string message);
    static ErrorDef unknownVariable(std::string name);
    static ErrorDef invalidIterator(std::string text);
    static ErrorDef invalidOp(std::string op);
    static ErrorDef invalidAccess(std::string field);
    static ErrorDef custom(std::string message);

    bool hasText() const;
    // The kind's message, without the position prefix.
    std::string message() const;
    bool operator==(const ErrorDef& o) const;
};

// A script error with the source position it refers to. The parser throws it as it is;
// its text is "origin:line: message".
class Error : public std::exception {
public:
    Error(ErrorDef e, int32_t pmin, int32_t pmax, std::string origin, int32_t line);

    ErrorDef e;
    int32_t pmin;
    int32_t pmax;
    std::string origin;
    int32_t line;

    std::string toString() const;
    const char* what() const noexcept override;

private:
    mutable std::string what_;
};

}  // namespace script
