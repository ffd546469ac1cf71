/*
 * Builds script errors and turns them into text. The factories pair a kind with its parameter, if
 * it has one, and Error adds the source position. ErrorDef gives the kind's wording alone, while
 * Error hands itself to Printer for the full text and keeps that text inside the object so that it
 * can be returned as a plain pointer.
 */
#include "script/Error.h"

#include <array>

#include "runtime/CodePoint.h"
#include "runtime/Excerpt.h"
#include "script/Printer.h"

namespace script {

namespace {

// Indexed by the enum value, so the order must be that of ErrorKind: EInvalidOp is 7 and reads
// entry 7.
constexpr std::array<std::string_view, kErrorKindCount> kErrorKindNames = {
    "EInvalidChar",     "EUnexpected",      "EUnterminatedString", "EUnterminatedComment", "EInvalidPreprocessor",
    "EUnknownVariable", "EInvalidIterator", "EInvalidOp",          "EInvalidAccess",       "ECustom"};

ErrorDef withText(ErrorKind k, std::string text) {
    ErrorDef d;
    d.kind = k;
    d.text = std::move(text);
    return d;
}

// The one-character text of a code: the code point in UTF-8, with U+FFFD for codes that are
// no Unicode scalar value.
std::string characterText(int32_t code) {
    std::string out;
    rt::appendCodePoint(out, rt::isScalarValue(code) ? code : 0xFFFD);
    return out;
}

}  // namespace

std::string_view errorKindName(ErrorKind k) {
    return kErrorKindNames[static_cast<size_t>(k)];
}

ErrorDef ErrorDef::invalidChar(int32_t code) {
    ErrorDef d;
    d.kind = ErrorKind::EInvalidChar;
    d.code = code;
    return d;
}
ErrorDef ErrorDef::unexpected(std::string token) {
    return withText(ErrorKind::EUnexpected, std::move(token));
}
ErrorDef ErrorDef::unterminatedString() {
    return withText(ErrorKind::EUnterminatedString, {});
}
ErrorDef ErrorDef::unterminatedComment() {
    return withText(ErrorKind::EUnterminatedComment, {});
}
ErrorDef ErrorDef::invalidPreprocessor(std::string message) {
    return withText(ErrorKind::EInvalidPreprocessor, std::move(message));
}
ErrorDef ErrorDef::unknownVariable(std::string name) {
    return withText(ErrorKind::EUnknownVariable, std::move(name));
}
ErrorDef ErrorDef::invalidIterator(std::string text) {
    return withText(ErrorKind::EInvalidIterator, std::move(text));
}
ErrorDef ErrorDef::invalidOp(std::string op) {
    return withText(ErrorKind::EInvalidOp, std::move(op));
}
ErrorDef ErrorDef::invalidAccess(std::string field) {
    return withText(ErrorKind::EInvalidAccess, std::move(field));
}
ErrorDef ErrorDef::custom(std::string message) {
    return withText(ErrorKind::ECustom, std::move(message));
}

// Names the kinds without a text, so a kind added to the enum counts as having one unless it is
// listed here.
bool ErrorDef::hasText() const {
    return kind != ErrorKind::EInvalidChar && kind != ErrorKind::EUnterminatedString &&
           kind != ErrorKind::EUnterminatedComment;
}

std::string ErrorDef::message() const {
    switch (kind) {
    case ErrorKind::EInvalidChar:
        // The raw code follows the character, so codes that all print as U+FFFD can still be told
        // apart: 0xD800 ends in (55296).
        return "Invalid character: '" + characterText(code) + "' (" + std::to_string(code) + ")";
    case ErrorKind::EUnexpected: return "Unexpected token: \"" + rt::excerpt(text) + "\"";
    case ErrorKind::EUnterminatedString: return "Unterminated string";
    case ErrorKind::EUnterminatedComment: return "Unterminated comment";
    case ErrorKind::EInvalidPreprocessor: return "Invalid preprocessor (" + text + ")";
    case ErrorKind::EUnknownVariable: return "Unknown variable: " + rt::excerpt(text);
    case ErrorKind::EInvalidIterator: return "Invalid iterator: " + rt::excerpt(text);
    case ErrorKind::EInvalidOp: return "Invalid operator: " + rt::excerpt(text);
    case ErrorKind::EInvalidAccess: return "Invalid access to field " + rt::excerpt(text);
    // A custom message is passed on whole, without the excerpt taken of most other texts.
    case ErrorKind::ECustom: return text;
    }
    return text;
}

// Only the parameter that belongs to the kind is compared; the unterminated kinds get an empty
// text from their factories and so match by kind.
bool ErrorDef::operator==(const ErrorDef& o) const {
    if (kind != o.kind) return false;
    if (kind == ErrorKind::EInvalidChar) return code == o.code;
    return text == o.text;
}

Error::Error(ErrorDef e, int32_t pmin, int32_t pmax, std::string origin, int32_t line)
    : e(std::move(e)), pmin(pmin), pmax(pmax), origin(std::move(origin)), line(line) {}

std::string Error::toString() const {
    return Printer::errorToString(*this);
}

// Rebuilt on each call, so changes to the public fields show; the pointer holds until the next
// call or the end of this object.
const char* Error::what() const noexcept {
    try {
        what_ = toString();
    } catch (...) {
        // Building the text can throw, for instance when memory runs out, and an exception leaving
        // a noexcept function would end the program.
        return "script error";
    }
    return what_.c_str();
}

}  // namespace script
