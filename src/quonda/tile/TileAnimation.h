#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda {
class IXml;
}

namespace quonda::tile {

// A tile animation read from a data file. For now it keeps its (merged) XML view; the
// frames are read when the tile renderer plays it.
class TileAnimation : public rt::RefObj {
    RT_CLASS(TileAnimation)
public:
    rt::String id;
    rt::Ref<IXml> xml;

    TileAnimation(rt::String id, rt::Ref<IXml> xml);

    // Id -> TileAnimation; null until the first one.
    static rt::Dynamic& anims;

    static rt::Ref<TileAnimation> get(const rt::String& id);
    // Stores a new animation under the id, or with "equals" the animation of that other id;
    // a repeated id is reported.
    static void setAnimation(const rt::String& id, const rt::Ref<IXml>& xml);
};

}  // namespace quonda::tile
