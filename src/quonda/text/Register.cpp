#include "quonda/text/Register.h"

#include "quonda/text/Font.h"
#include "runtime/ClassBuilder.h"

namespace quonda::text {

void registerClasses() {
    rt::registerClass<Font>();
}

}  // namespace quonda::text
