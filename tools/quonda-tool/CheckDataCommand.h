#pragma once

#include <filesystem>
#include <iosfwd>

namespace tool {

// The check itself: the lines go to out, problems with the folder or the run to err; the
// result is the command's exit status (0 loaded, 1 a mod failed, a file it includes could
// not be read or the load stalled, 2 no data folder).
int checkData(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);

// quonda-tool check-data DIR: loads the data folder DIR (its "data/ui/ui.xml", "data/core"
// and its mods) headless, as the game does at start-up, and prints the console lines of the
// load. Exits with 1 when a mod or a file it includes failed. argv[0] is the command's name.
int runCheckDataCommand(int argc, char** argv);

}  // namespace tool
