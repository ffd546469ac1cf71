#include "script/ParseCommand.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "script/Parser.h"
#include "script/Printer.h"

namespace script {

std::optional<std::string> readToolFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int parseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: quonda-tool parse FILE\n";
        return 2;
    }
    const std::string& path = args[0];
    const std::optional<std::string> text = readToolFile(path);
    if (!text) {
        err << "quonda-tool parse: cannot read " << path << "\n";
        return 1;
    }
    try {
        Parser parser;
        ExprPtr tree = parser.parseString(*text, path);
        out << Printer::toString(tree) << "\n";
    } catch (const Error& e) {
        err << e.toString() << "\n";
        return 1;
    }
    return 0;
}

int runParseCommand(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return parseCommand(args, std::cout, std::cerr);
}

}  // namespace script
