#pragma once

#include <string>
#include <vector>

#include "runtime/Dynamic.h"

namespace script {

// What the interpreter needs of the program that runs it, as calls the program fills at
// start-up: where trace lines and script errors go. The interpreter sits below the
// engine's trace output and application, so it calls out through these instead of naming
// them. Until the program fills them, a trace writes its "file:line: text" line to
// standard output and an error is traced as a line without a position.
class InterpHost {
public:
    InterpHost() = delete;

    // Sends a value with its source-position record {fileName, lineNumber, className,
    // methodName} (or null) to the trace output.
    using TraceSink = void (*)(const rt::Dynamic& value, const rt::Dynamic& position);
    // Prints a script error caught outside any script try, with the script call stack the
    // exception being handled carries.
    using ErrorPrinter = void (*)(const rt::Dynamic& error);

    static void install(TraceSink trace, ErrorPrinter printError);

    static void trace(const rt::Dynamic& value, const rt::Dynamic& position);
    static void printError(const rt::Dynamic& error);

    // The line a plain trace output writes: "file:line: text", or the text alone without a
    // position.
    static std::string defaultLine(const rt::Dynamic& value, const rt::Dynamic& position);
    // The script call stack of the calling thread's running interpreter, one printable
    // frame per entry, innermost first; empty when no interpreter runs.
    static std::vector<std::string> callStack();  // (Interp.cpp)
};

}  // namespace script
