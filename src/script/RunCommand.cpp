#include "script/RunCommand.h"

#include <iostream>

#include "runtime/ClassInfo.h"
#include "runtime/Collector.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Interp.h"
#include "script/InterpClasses.h"
#include "script/ParseCommand.h"
#include "script/Parser.h"
#include "script/SafeReflect.h"

namespace script {

namespace {

// The interpreter's own globals (null, true, false, trace), the reflection class and what
// runGlobals adds.
rt::Ref<Interp> makeInterp() {
    registerInterpClasses();
    auto interp = rt::make<Interp>();
    if (const rt::ClassInfo* reflect = SafeReflect::staticClassInfo())
        interp->variables->set(rt::String("Reflect"), reflect->classValue());
    if (runGlobals()) runGlobals()(*interp->variables);
    return interp;
}

// The tree of the file's text; the text and the parser's copy of it are gone before the
// script runs.
ExprPtr parseText(std::string&& text, const std::string& path) {
    Parser parser;
    return parser.parseTakenString(std::move(text), path);
}

void printFailure(std::ostream& err, const std::string& text, const std::vector<std::string>& stack) {
    err << text << "\n";
    for (const std::string& frame : stack) err << "Called from " << frame << "\n";
}

}  // namespace

std::function<void(rt::StringMap& globals)>& runGlobals() {
    static std::function<void(rt::StringMap&)> extra;
    return extra;
}

namespace {

// runCommand, leaving the interpreter it ran on in `interp` (null when none ran).
int readAndRun(const std::vector<std::string>& args, std::ostream& err, rt::Ref<Interp>& interp) {
    if (args.size() != 1) {
        err << "usage: quonda-tool run FILE\n";
        return 2;
    }
    const std::string& path = args[0];
    std::optional<std::string> text = readToolFile(path);
    if (!text) {
        err << "quonda-tool run: cannot read " << path << "\n";
        return 1;
    }
    interp = makeInterp();
    try {
        interp->execute(parseText(std::move(*text), path));
    } catch (const Error& e) {
        printFailure(err, e.toString(), {});
        return 1;
    } catch (const rt::ScriptException& e) {
        printFailure(err, rt::toText(e.value()).str(), e.stack());
        return 1;
    }
    return 0;
}

}  // namespace

int runCommand(const std::vector<std::string>& args, std::ostream& err) {
    int status = 0;
    {
        rt::Ref<Interp> interp;
        status = readAndRun(args, err, interp);
        if (interp) interp->variables = nullptr;  // lets the script's closures go with the interpreter
    }
    rt::Collector::collect();
    return status;
}

int runRunCommand(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The tool ends right after: what the script made goes with the process instead of
    // through a last collection, which for a large script is the run's highest memory and
    // a part of its time. Still reachable, so no leak.
    static rt::Ref<Interp>* leftToExit = new rt::Ref<Interp>();
    return readAndRun(args, std::cerr, *leftToExit);
}

}  // namespace script
