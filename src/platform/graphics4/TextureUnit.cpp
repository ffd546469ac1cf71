/*
 * Exposes texture units to scripts by name alone, without constructor or unit number.
 */
#include "platform/graphics4/TextureUnit.h"

#include "runtime/ClassBuilder.h"

namespace platform::graphics4 {

void TextureUnit::reflect(rt::ClassBuilder<TextureUnit>& c) {
    c.name("platform.graphics4.TextureUnit");
}

}  // namespace platform::graphics4
