#pragma once

#include <cstdint>
#include <string_view>

#include "quonda/lerp/Tracks.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::lerp {

// One keyframe animation: an animation track per keyframe kind, the frame applied last and
// the frame range, read from and written to XML ("startFrame", "endFrame" and "track"
// children of a type name with "key" children).
class AnimationTracks : public Tracks {
    RT_CLASS(AnimationTracks)
public:
    // Where the keyframe kinds' classes are, the prefix of their names (PACKAGE for scripts).
    static constexpr std::string_view kPackage = "com.brellwick.quonda.lerp.keyframe.";
    static constexpr const char* SUFFIX = "Keyframe";

    // The frame applied last; -1 before the first.
    double frame = -1.0;
    int32_t startFrame = 0;
    // Where the player wraps and reports completion.
    double endFrame = 0.0;

    AnimationTracks();

    rt::Dynamic createTrack(const rt::Dynamic& keyframeClass) override;
    // Makes this animation a deep copy of the other.
    void copy(AnimationTracks* other);
    double getFrame() const { return frame; }
    void resetFrame() { frame = -1.0; }
    // Applies every track at the frame to the target; false, applying nothing, when the
    // frame is the one applied last.
    bool setFrame(double f, const rt::Dynamic& target);
    void save(platform::Xml* element);
    // Reads an element or an element view (anything answering exists, get and elementsNamed).
    void load(const rt::Dynamic& element);

    // The type name of a keyframe class: the package dropped with the first letter lowered,
    // and the suffix dropped.
    static rt::String classToString(const rt::String& name, const rt::String& package = rt::String(kPackage),
                                    const rt::String& suffix = rt::String(SUFFIX));
    // The class of a type name, or null.
    static rt::Dynamic stringToClass(const rt::String& name, const rt::String& package = rt::String(kPackage),
                                     const rt::String& suffix = rt::String(SUFFIX));
};

}  // namespace quonda::lerp
