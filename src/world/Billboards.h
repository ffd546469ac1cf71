#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace world {

// An area's billboards filed by the chunk of their position. Only the filing that objects
// carrying billboards need is here so far: the list of filed particles and how often each
// kind of change came.
class Billboards : public rt::RefObj {
    RT_CLASS(Billboards)
public:
    rt::Ref<rt::ArrayObj> filed;
    int32_t moves = 0;

    Billboards();

    void add(const rt::Dynamic& particle, int32_t type);
    // Refiles a particle after it moved from (ox, oy, oz).
    void move(const rt::Dynamic& particle, int32_t type, double ox, double oy, double oz);
    void remove(const rt::Dynamic& particle, int32_t type, double x, double y, double z);
};

}  // namespace world
