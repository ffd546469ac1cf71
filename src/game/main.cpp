/*
 * Parses the command line, then reports a bad one on stderr (exit code 2), prints the help (0), or
 * registers the classes and returns the launcher's result.
 */
#include <cstdio>

#include "game/CommandLine.h"
#include "game/Launcher.h"
#include "game/Registration.h"

int main(int argc, char** argv) {
    game::CommandLine options = game::CommandLine::parse(argc, argv);
    if (!options.ok()) {
        std::fprintf(stderr, "quonda: %s\n%s", options.error().c_str(), game::CommandLine::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(game::CommandLine::usage(), stdout);
        std::fputs(game::CommandLine::optionLines(), stdout);
        return 0;
    }
    game::registerAllClasses();
    return game::Launcher::run(options);
}
