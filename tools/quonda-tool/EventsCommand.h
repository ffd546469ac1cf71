#pragma once

namespace tool {

// quonda-tool events FILE [ID]: runs one event of an XML file with a plain event handler
// and prints what it traces. argv[0] is the command's name.
int runEventsCommand(int argc, char** argv);

}  // namespace tool
