#pragma once

#include <typeinfo>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace script {

// One local variable: a record whose single field `r` holds the value. Maps of locals
// share cells, so an assignment through one map is seen through every map holding the cell.
class Cell final : public rt::RefObj {
    RT_CLASS(Cell)
public:
    Cell() = default;
    explicit Cell(rt::Dynamic value) : r(std::move(value)) {}
    rt::Dynamic r;

    // v's object when it is a Cell, else null. The class is final, so comparing the exact
    // type answers as a dynamic cast would, without its search.
    static Cell* of(const rt::Dynamic& v) noexcept {
        rt::RefObj* o = v.asObject();
        return o && typeid(*o) == typeid(Cell) ? static_cast<Cell*>(o) : nullptr;
    }
};

}  // namespace script
