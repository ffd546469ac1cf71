/*
 * Lets scripts build a vertex program from its source text, which they cannot read back.
 */
#include "platform/graphics4/VertexShader.h"

#include "runtime/ClassBuilder.h"

namespace platform::graphics4 {

void VertexShader::reflect(rt::ClassBuilder<VertexShader>& c) {
    c.name("platform.graphics4.VertexShader").ctor<rt::String>();
}

}  // namespace platform::graphics4
