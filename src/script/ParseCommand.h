#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace script {

// The whole of a file named on the tool's command line, or nothing when it is not a readable
// regular file (a folder or a device is refused rather than read).
std::optional<std::string> readToolFile(const std::string& path);

// `quonda-tool parse FILE`: parses a script file as the game does and prints its tree through
// the printer, or its first error as "origin:line: message" (the origin is the file name as
// given). Returns 0 on success, 1 on a syntax or read error, 2 on wrong usage.
int parseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The same with the tool's calling convention: argv[0] is the command's name.
int runParseCommand(int argc, char** argv);

}  // namespace script
