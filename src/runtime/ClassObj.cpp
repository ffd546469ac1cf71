/*
 * Turns a class value into its full name, read through a non-null info_.
 */
#include "runtime/ClassObj.h"

#include "runtime/ClassInfo.h"

namespace rt {

String ClassObj::scriptText() const {
    return String(info_->fullName());
}

}  // namespace rt
