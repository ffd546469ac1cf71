#include "quonda/text/Register.h"

#include "quonda/text/Font.h"
#include "quonda/text/FontManager.h"
#include "runtime/ClassBuilder.h"

namespace quonda::text {

void registerClasses() {
    rt::registerClass<Font>();
    rt::registerClass<FontManager>();
}

}  // namespace quonda::text
