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
    // Read in one piece into a text of the file's size: large scripts are not copied.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::string text;
    if (!ec) {
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
    }
    // A file that grew meanwhile (or whose size is unknown) is read on to its end.
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<size_t>(in.gcount()));
    return text;
}

namespace {

// parseCommand, leaving the tree it printed in `tree`.
int parseAndPrint(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, ExprPtr& tree) {
    if (args.size() != 1) {
        err << "usage: quonda-tool parse FILE\n";
        return 2;
    }
    const std::string& path = args[0];
    std::optional<std::string> text = readToolFile(path);
    if (!text) {
        err << "quonda-tool parse: cannot read " << path << "\n";
        return 1;
    }
    try {
        Parser parser;
        tree = parser.parseTakenString(std::move(*text), path);
    } catch (const Error& e) {
        err << e.toString() << "\n";
        return 1;
    }
    Printer::print(tree.get(), out);
    out << "\n";
    return 0;
}

}  // namespace

int parseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ExprPtr tree;
    return parseAndPrint(args, out, err, tree);
}

int runParseCommand(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ExprPtr tree;
    const int status = parseAndPrint(args, std::cout, std::cerr, tree);
    // The tool ends right after: the tree goes with the process instead of node by node,
    // which for a large file is a tenth of the command's time. Still reachable, so no leak.
    static const ExprPtr* leftToExit = nullptr;
    if (!leftToExit) leftToExit = new ExprPtr(std::move(tree));
    return status;
}

}  // namespace script
