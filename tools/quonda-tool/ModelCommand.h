#pragma once

namespace tool {

// quonda-tool model sample KIND FILE: writes a sample model (prop, tool, character) built
// in code, the same bytes on every run.
// quonda-tool model info FILE: reads a model file with the checking reader and prints its
// counts, box, clips, nodes and subsets, or the reason it is refused (exit 1).
// argv[0] is the command's name.
int runModelCommand(int argc, char** argv);

}  // namespace tool
