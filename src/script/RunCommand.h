#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace rt {
class StringMap;
}

namespace script {

// `quonda-tool run FILE`: parses a script file and runs it on a fresh interpreter with the
// script globals built so far; traces go to the trace output (standard output by default).
// When the script ends in an error, prints the error and its script call stack to err.
// Returns 0 on success, 1 on a read, syntax or script error, 2 on wrong usage.
int runCommand(const std::vector<std::string>& args, std::ostream& err);

// Adds further globals to the run's interpreter, after its own; the tool sets it to the
// engine's and the application base's names (this library cannot reach them itself).
std::function<void(rt::StringMap& globals)>& runGlobals();

// The same with the tool's calling convention: argv[0] is the command's name.
int runRunCommand(int argc, char** argv);

}  // namespace script
