#pragma once

#include "OutputFolder.h"

namespace content {

// "core/images/models.png": the colour cells the content's models are painted from, laid out
// as the engine's model palette says.
class ModelColours {
public:
    static void generate(OutputFolder& out);
};

}  // namespace content
