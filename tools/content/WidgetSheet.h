#pragma once

#include "OutputFolder.h"

namespace content {

// The widget marks of the interface, two small sheets because their tiles differ in size:
// "core/tiles/checks.png", cells of CHECK pixels, holds the check box empty (column 0) and
// ticked (column 1); "core/tiles/pips.png", cells of PIP pixels, holds a point pip empty
// (column 0) and filled (column 1).
class WidgetSheet {
public:
    static constexpr int CHECK = 16;
    static constexpr int PIP = 12;

    static void generate(OutputFolder& out);
};

}  // namespace content
