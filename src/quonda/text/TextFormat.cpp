#include "quonda/text/TextFormat.h"

#include "runtime/ClassBuilder.h"

namespace quonda::text {

int32_t TextFormat::SIZE = 16;

void TextFormat::reflect(rt::ClassBuilder<TextFormat>& c) {
    c.name("com.brellwick.quonda.text.TextFormat").noCtor().staticField("SIZE", &TextFormat::SIZE);
}

}  // namespace quonda::text
