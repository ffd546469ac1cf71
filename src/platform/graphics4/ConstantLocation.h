#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/graphics4/ConstantSlot.h"
#include "platform/graphics4/Device.h"
#include "runtime/Class.h"

namespace platform::graphics4 {

// A uniform of one pipeline, found by the name its programs declare. A name they do not
// declare gives a location that sets nothing.
class ConstantLocation final : public rt::RefObj {
    RT_CLASS(ConstantLocation)
public:
    ConstantLocation(GpuHandle pipeline, std::string name, ConstantSlot slot)
        : pipeline_(pipeline), name_(std::move(name)), slot_(slot) {}

    GpuHandle pipeline() const { return pipeline_; }
    const std::string& name() const { return name_; }
    const ConstantSlot& slot() const { return slot_; }
    bool declared() const { return slot_.location >= 0; }

    // Copies values into out (capacity() floats): what fits is written, missing
    // components become 0, extras are dropped.
    static void fit(std::span<const float> values, std::span<float> out);

private:
    GpuHandle pipeline_;
    std::string name_;
    ConstantSlot slot_;
};

}  // namespace platform::graphics4
