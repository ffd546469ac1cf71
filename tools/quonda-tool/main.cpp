// quonda-tool: developer commands over the engine's registries.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "ApiPrinter.h"
#include "CheckDataCommand.h"
#include "EventsCommand.h"
#include "ModelCommand.h"
#include "game/Registration.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/ClassRegistry.h"
#include "runtime/StringMap.h"
#include "script/ParseCommand.h"
#include "script/RunCommand.h"

namespace {

int runApi(int, char**) {
    game::registerAllClasses();
    tool::ApiPrinter(std::cout).print(rt::ClassRegistry::all(), rt::ClassRegistry::allEnums());
    return 0;
}

// Scripts run by the tool see the names the game's scripts see: the engine's, the data
// loader's and the application base's (the interpreter's own stay as they are).
// `run --game-hook FILE` runs it under the read hook the game installs at start-up as well,
// as the game's own scripts and its mods' run.
int runWithEngineGlobals(int argc, char** argv) {
    game::registerAllClasses();
    if (argc > 1 && std::strcmp(argv[1], "--game-hook") == 0) {
        quonda::adv::AdvApp::installAccessVar();
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    script::runGlobals() = [](rt::StringMap& globals) {
        rt::Ref<rt::StringMap> engine = quonda::eventscript::EventHandler::createVariables();
        quonda::adv::AdvApp::addBaseVars(engine);
        for (const rt::String& name : engine->keys())
            if (!globals.exists(name)) globals.set(name, engine->get(name));
    };
    return script::runRunCommand(argc, argv);
}

struct Command {
    const char* name;
    const char* help;
    int (*run)(int argc, char** argv);  // argv[0] is the command's name
};

// One line per command.
const Command kCommands[] = {
    {"api", "print every registered class and enum with its members", runApi},
    {"parse", "parse a script file and print its tree, or its first error", script::runParseCommand},
    {"events", "run one event of an XML event file (FILE [ID]) and print its traces", tool::runEventsCommand},
    {"check-data", "load a data folder (DIR) with its mods headless and print the load's console lines",
     tool::runCheckDataCommand},
    {"run", "run a script file ([--game-hook] FILE), printing its traces, or its error and script call stack",
     runWithEngineGlobals},
    {"model", "write a sample model file (sample KIND FILE) or check and describe one (info FILE)",
     tool::runModelCommand},
};

// The tool ends right after its command: it flushes what it wrote and ends the process there,
// without the destructors of the engine's static objects, which would page their code in (a
// megabyte of an empty script's memory) to free what the process gives back anyway. Under
// the sanitizers the process ends as usual, so that the leak check still runs.
int endProcess(int status) {
#if !defined(__SANITIZE_ADDRESS__)
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
#endif
    return status;
}

// The commands, on the standard error after a bad command line, on the standard output
// when asked for with --help.
int usage(std::ostream& out, int status) {
    out << "usage: quonda-tool <command> [arguments]\ncommands:\n";
    for (const Command& c : kCommands) out << "  " << c.name << "  " << c.help << "\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(std::cerr, 2);
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "help") == 0)
        return usage(std::cout, 0);
    for (const Command& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        try {
            return endProcess(c.run(argc - 1, argv + 1));
        } catch (const std::exception& e) {
            std::cerr << "quonda-tool " << c.name << ": " << e.what() << "\n";
            return 1;
        }
    }
    return usage(std::cerr, 2);
}
