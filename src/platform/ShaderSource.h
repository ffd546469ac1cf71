#pragma once

namespace platform {

// One GPU program as the build embeds it: its file name (the program's name) and its
// GLSL text.
struct ShaderSource {
    const char* file;
    const char* source;
};

// Every program of src/platform/shaders, in file-name order (generated at build time).
extern const ShaderSource kShaderSources[];
extern const int kShaderSourceCount;

}  // namespace platform
