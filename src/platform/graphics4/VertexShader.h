#pragma once

#include <string>

#include "runtime/Class.h"
#include "runtime/String.h"

namespace platform::graphics4 {

// The source of a vertex program (GLSL 330 core).
class VertexShader : public rt::RefObj {
    RT_CLASS(VertexShader)
public:
    explicit VertexShader(const rt::String& source) : source_(source.str()) {}
    const std::string& source() const { return source_; }

private:
    std::string source_;
};

}  // namespace platform::graphics4
