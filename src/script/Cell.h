#pragma once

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
};

}  // namespace script
