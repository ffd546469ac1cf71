/*
 * Registers the local variable cell and its value field by name.
 */
#include "script/Cell.h"

#include "runtime/ClassBuilder.h"

namespace script {

void Cell::reflect(rt::ClassBuilder<Cell>& c) {
    c.name("script.Cell").field("r", &Cell::r);
}

}  // namespace script
