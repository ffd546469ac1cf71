#pragma once

// Linking GPU program texts straight through GL and listing what the driver reports
// active in the result, for tests that check programs against the names callers bind.

#include <epoxy/gl.h>

#include <map>
#include <string>

namespace testsupport {

// A linked program of two sources; 0 with the driver's compile and link logs on failure.
inline GLuint linkProgramSources(const std::string& vertex, const std::string& fragment, std::string& log) {
    auto stage = [&](GLenum kind, const std::string& text) {
        const GLuint shader = glCreateShader(kind);
        const char* source = text.c_str();
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char buffer[2048] = {};
            glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
            log += buffer;
        }
        return shader;
    };
    const GLuint vs = stage(GL_VERTEX_SHADER, vertex);
    const GLuint fs = stage(GL_FRAGMENT_SHADER, fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char buffer[2048] = {};
    glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
    log += buffer;
    glDeleteProgram(program);
    return 0;
}

// What GL reports active in a program: its inputs or its uniforms, each name (without
// "[0]") with its GL type.
inline std::map<std::string, GLenum> activeNames(GLuint program, bool inputs) {
    GLint count = 0;
    glGetProgramiv(program, inputs ? GL_ACTIVE_ATTRIBUTES : GL_ACTIVE_UNIFORMS, &count);
    std::map<std::string, GLenum> active;
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        if (inputs)
            glGetActiveAttrib(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        else
            glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        const std::string n(name);
        active[n.substr(0, n.find('['))] = type;
    }
    return active;
}

}  // namespace testsupport
