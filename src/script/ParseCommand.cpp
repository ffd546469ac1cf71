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

// The printed tree of a file's text, made one top-level expression at a time as the parse
// hands them over: the printed text is held instead of the tree, which for a large file
// takes ten times the room. A file of one expression prints as that expression, one of
// several as the block that holds them.
std::string printedTree(std::string&& text, const std::string& path) {
    Printer printer;
    printer.buf.reserve(text.size() + text.size() / 4);  // about what the printer makes of a script
    ExprPtr first;
    size_t count = 0;
    Parser parser;
    parser.parseTakenStringEach(std::move(text), path, [&](ExprPtr e) {
        if (++count == 1) {
            first = std::move(e);
            return;
        }
        if (first) {
            printer.add("{\n");
            printer.blockStatement(first.get());
            first.reset();
        }
        printer.blockStatement(e.get());
    });
    if (count == 0) return "{}";
    if (count == 1) return Printer::toString(first);
    printer.add("}");
    return std::move(printer.buf);
}

}  // namespace

int parseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
    std::string printed;
    try {
        printed = printedTree(std::move(*text), path);
    } catch (const Error& e) {
        // Nothing was written: an error is all that a file that does not parse prints.
        err << e.toString() << "\n";
        return 1;
    }
    out << printed << "\n";
    return 0;
}

int runParseCommand(int argc, char** argv) {
    return parseCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}

}  // namespace script
