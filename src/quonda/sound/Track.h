#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "script/Expr.h"

namespace rt {
class ArrayObj;
class StringMap;
}  // namespace rt

namespace quonda::eventscript {
class IXml;
}

namespace quonda::common {
template <class N>
class Bounds2D;
using Bounds2D_Int = Bounds2D<int32_t>;
}

namespace quonda::sound {

class Music;

// One piece of music of a music definition: layered parts (files started together, each
// with an optional condition checked when the track starts), optional numbered variants of
// all its files drawn like cards so that none follows itself, a condition and a region of
// its own, and a lead time that starts the next track shortly before this one ends.
class Track : public rt::RefObj {
    RT_CLASS(Track)
public:
    // Variants drawn or preloaded at most; a larger count counts as this many.
    static constexpr int32_t kMaxVariants = 1024;
    // What the "lead" attribute is counted from, in seconds.
    static constexpr double kLeadOffset = 32768.0 / 44100.0;

    rt::String id;
    // Pairs of the part's file path (without extension) and its condition (or null).
    rt::Dynamic paths;
    rt::Ref<Music> music;
    int32_t lastId = -1;
    script::ExprPtr cond;
    rt::Ref<common::Bounds2D_Int> bounds;
    int32_t fade = 0;
    int32_t count = 0;
    double lead = 0;
    // The variant numbers still to draw (the next one at the end), or null.
    rt::Dynamic ids;

    Track(const rt::Ref<Music>& music, const rt::String& id, const rt::Dynamic& paths);

    static rt::Ref<Track> fromXML(const rt::Ref<Music>& music, const rt::Ref<eventscript::IXml>& xml,
                                  const rt::String& folder);

    void play(bool loop = true);
    void playOnce();
    // The paths of the parts whose conditions hold, each followed by the suffix.
    rt::Ref<rt::ArrayObj> getArray(const rt::String& suffix);
    int32_t getNextId();
    void queue(int32_t n);
    bool enabled(const rt::Ref<rt::StringMap>& vars, bool playing);
    bool isTrue(const rt::Ref<rt::StringMap>& vars);
    // Asks the asset cache for every file the track can play.
    void preload();
    void preloadComplete(const rt::Dynamic&) {}

    // A script result that counts as true: true, or a number equal to 1.
    static bool holds(const rt::Dynamic& result);

    rt::Dynamic get_cond() const;
    void set_cond(const rt::Dynamic& tree);
};

}  // namespace quonda::sound
