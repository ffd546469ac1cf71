#pragma once

#include "quonda/lerp/TrackOrder.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"

namespace quonda::lerp {

// One track per keyframe class, keyed by the class's full name. Subclasses say what a
// track is by making one in createTrack.
class Tracks : public rt::RefObj {
    RT_CLASS(Tracks)
public:
    rt::Ref<rt::StringMap> tracks;

    Tracks();

    bool hasTrack(const rt::Dynamic& keyframeClass);
    // The track of the class, made by createTrack the first time the class is asked for.
    rt::Dynamic getTrack(const rt::Dynamic& keyframeClass);
    void removeTrack(const rt::Dynamic& keyframeClass);
    // The classes of all tracks, in the map's order.
    rt::Ref<rt::ArrayObj> getTracks();
    // The track for a class not seen yet; none here.
    virtual rt::Dynamic createTrack(const rt::Dynamic& keyframeClass);

protected:
    // The full name of a class value: null raises "Null Object Reference", anything but a
    // class "Invalid Cast".
    static rt::String keyOf(const rt::Dynamic& keyframeClass);
    // The map, made again when a script dropped it.
    rt::StringMap& map();

    // The order of the map's keys for the passes of every frame.
    TrackOrder order_;
};

}  // namespace quonda::lerp
