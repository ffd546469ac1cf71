#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics4/FragmentShader.h"
#include "platform/graphics4/VertexShader.h"
#include "runtime/Class.h"
#include "runtime/String.h"

namespace platform {

// The registry of GPU programs, one per file of src/platform/shaders. Each program has two
// statics, named after its file with "." and "-" made "_": "<field>Data0", its source, and
// "<field>", its program object, null until init has run.
class Shaders : public rt::RefObj {
    RT_CLASS(Shaders)
public:
    struct Program {
        std::string file;   // "solidcolor2d.vert"
        std::string field;  // "solidcolor2d_vert"
        bool vertex = false;
        rt::String data;  // the source
        rt::Ref<graphics4::VertexShader> vertexShader;
        rt::Ref<graphics4::FragmentShader> fragmentShader;
    };

    // Every program, in field-name order; the list never changes size, so its elements
    // stay where they are.
    static std::vector<Program>& programs();

    // Makes every program object from its source, then links each pair of programs that
    // is drawn with, so no draw waits for a link. A program that does not build is a
    // script error naming it, with the driver's log. Runs once; later calls do nothing.
    static void init();
    // Whether init has run (in this run of the system).
    static bool initialised();

    // The program objects by file name; null for an unknown name or before init.
    static rt::Ref<graphics4::VertexShader> vertex(std::string_view file);
    static rt::Ref<graphics4::FragmentShader> fragment(std::string_view file);

    // The pairs init links, as (vertex file, fragment file).
    static const std::vector<std::pair<const char*, const char*>>& pairs();

    // Forgets the program objects and the linked pairs (the system shut down).
    static void reset();
};

}  // namespace platform
