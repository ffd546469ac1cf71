/*
 * Makes one registerClass call for each iterator type, IntIterator before ArrayIterator.
 */
#include "runtime/Register.h"

#include "runtime/ArrayIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntIterator.h"

namespace rt {

void registerRuntimeClasses() {
    registerClass<IntIterator>();
    registerClass<ArrayIterator>();
}

}  // namespace rt
