#pragma once

#include <functional>

#include "runtime/RefObj.h"

namespace quonda::voxels::world {

class GenThread;

// A job of the mesher pool as the message its workers receive: native code only, so
// nothing on a worker goes through the interpreter.
class GenJob : public rt::RefObj {
public:
    explicit GenJob(std::function<void(GenThread*)> fn) : fn_(std::move(fn)) {}
    void run(GenThread* t) const { fn_(t); }

private:
    std::function<void(GenThread*)> fn_;
};

}  // namespace quonda::voxels::world
