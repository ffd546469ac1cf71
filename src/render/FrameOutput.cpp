/*
 * Turns the different things a frame can be drawn to into one object with a graphics context and a
 * size. The typed constructors and the two of() functions fill it, and graphics() then picks the
 * image's context or the stored one.
 */
#include "render/FrameOutput.h"

#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace render {

FrameOutput::FrameOutput(rt::Ref<platform::Image> image)
    : target(std::move(image)), width(target->get_width()), height(target->get_height()) {}

rt::Ref<platform::graphics4::Graphics> FrameOutput::graphics() const {
    return target ? target->get_g4() : g4;
}

rt::Ref<FrameOutput> FrameOutput::of(platform::Framebuffer* frame) {
    rt::checkNotNull(frame);
    return rt::make<FrameOutput>(rt::Ref<platform::graphics4::Graphics>(&frame->g4()), frame->get_width(),
                                 frame->get_height());
}

rt::Ref<FrameOutput> FrameOutput::of(const rt::Dynamic& output) {
    // A FrameOutput is handed back as it is, not wrapped again, so its holders share one object.
    if (auto* typed = output.as<FrameOutput>()) return rt::Ref<FrameOutput>(typed);
    if (auto* image = output.as<platform::Image>())
        return rt::make<FrameOutput>(rt::Ref<platform::Image>(image));
    // By name: an output that is neither a frame nor an image is a script's object with g4, width and height.
    return rt::make<FrameOutput>(rt::readMember(output, "g4", true).asRef<platform::graphics4::Graphics>(),
                                 rt::toNumber(rt::readMember(output, "width", true)),
                                 rt::toNumber(rt::readMember(output, "height", true)));
}

}  // namespace render
