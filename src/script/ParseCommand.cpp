#include "script/ParseCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <sstream>

#include "script/Parser.h"
#include "script/Printer.h"

namespace script {

namespace {

// Reads into out from `filled` on, to the end of its room or of the file; false on an error.
bool readInto(int fd, std::string& out, size_t& filled) {
    while (filled < out.size()) {
        const ssize_t got = ::read(fd, out.data() + filled, out.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    return true;
}

// The whole of an open file when it is a regular file: read in one piece of its size (large
// scripts are not copied), then on to its end should it have grown meanwhile.
std::optional<std::string> readRegularFile(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string text(static_cast<size_t>(info.st_size), '\0');
    size_t filled = 0;
    if (!readInto(fd, text, filled)) return std::nullopt;
    while (filled == text.size()) {
        std::string more(4096, '\0');
        size_t got = 0;
        if (!readInto(fd, more, got)) return std::nullopt;
        if (got == 0) break;
        text.append(more, 0, got);
        filled = text.size();
    }
    text.resize(filled);
    return text;
}

}  // namespace

// Read through the system calls, not a file stream, which sets up a locale and buffers
// first, on the tool's start path. Opened without waiting, so that a pipe's name is refused
// by the type check rather than waited on.
std::optional<std::string> readToolFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text = readRegularFile(fd);
    ::close(fd);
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
