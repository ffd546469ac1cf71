/*
 * Exposes the integer triple operations of Int3 to the script runtime.
 */
#include "quonda/rasterizer/Register.h"

#include "quonda/rasterizer/Int3.h"
#include "runtime/ClassBuilder.h"

namespace quonda::rasterizer {

void registerClasses() {
    rt::registerClass<Int3>();
}

}  // namespace quonda::rasterizer
