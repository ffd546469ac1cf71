/*
 * Registers the fragment shader class with the runtime, with a constructor taking one string.
 */
#include "platform/graphics4/FragmentShader.h"

#include "runtime/ClassBuilder.h"

namespace platform::graphics4 {

void FragmentShader::reflect(rt::ClassBuilder<FragmentShader>& c) {
    c.name("platform.graphics4.FragmentShader").ctor<rt::String>();
}

}  // namespace platform::graphics4
