#pragma once

#include "runtime/ArrayObj.h"
#include "world/info/BaseInfo.h"

namespace rt {
class Float32Array;
}
namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace quonda::display {
class Rectangle2D;
}

namespace world {

// The definition of a ground look (kind "ground"): how belts, splitters, cables, drains and
// ladders on cells are drawn. Its texture sheets (one per animation frame, with optional
// normal and emission sheets) share one layout, cut into 26 pieces by slot; the sizes are read
// by the ground mesher.
class GroundInfo : public BaseInfo {
    RT_CLASS(GroundInfo)
public:
    // Piece slots; the four side pieces of a family follow its base in the order right, up,
    // left, down.
    static constexpr int32_t BELT = 0, CABLE_SIDE = 1, CABLE_TOP = 2, CABLE_CENTER = 3, CABLE_CENTER_TOP = 4,
                             SPLITTER = 5, BELT_LIP = 6, BELT_RIGHT = 7, BELT_UP = 8, BELT_LEFT = 9, BELT_DOWN = 10,
                             LADDER_BAR_FRONT = 11, LADDER_BAR_SIDE = 12, LADDER_RUNG_FRONT = 13, LADDER_RUNG_TOP = 14,
                             LADDER_RUNG_BOTTOM = 15, LADDER_CAP = 16, SPLITTER_RIGHT = 17, SPLITTER_UP = 18,
                             SPLITTER_LEFT = 19, SPLITTER_DOWN = 20, DRAIN = 21, DRAIN_RIGHT = 22, DRAIN_UP = 23,
                             DRAIN_LEFT = 24, DRAIN_DOWN = 25, TOTAL = 26;

    double cableWidth = 0.125;
    double cableHeight = 0.125;
    double ladderThickness = 0.125;
    double beltDepth = 0;
    double beltOffset = 0;
    double ladderOverhang = 0;
    double fps = 10;
    rt::Ref<rt::ArrayObj> ground_tiles;
    bool mipmapTextures = true;
    rt::Ref<rt::ArrayObj> textures;
    rt::Ref<rt::ArrayObj> normals;
    rt::Ref<rt::ArrayObj> emissions;
    // The ladder model made once and kept (scripts know it as "__ladder"), or null.
    rt::Dynamic ladderModel;

    explicit GroundInfo(const rt::Ref<quonda::eventscript::IXml>& xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;
    // Cuts four edge strips of the piece in slot from into the empty slots to .. to + 3.
    void generateSides(int32_t from, int32_t to);
    // Forgets the cached ladder model, releasing its mesh.
    void unload();

    // The ladder drawn on cells: two bars and two rungs against the +y face of a unit cell
    // centred on the origin, made on first request and kept until unload.
    rt::Dynamic getLadderModel();
    // Writes one quad per listed face (0 to 5) of the box, each showing the whole piece of a
    // sheet of width x height pixels, from quad `quad` on; the next free quad.
    static int32_t addCube(rt::Float32Array* vertices, int32_t quad, const rt::Ref<rt::ArrayObj>& faces,
                           const quonda::common::Bounds3D_Float* box, const quonda::display::Rectangle2D* piece,
                           double width, double height);

    // The slot of a piece name, or -1.
    static int32_t getGroundType(const rt::String& name);
    static rt::Ref<GroundInfo> get(const rt::String& id);
    // Releases the drawing resources of every registered ground.
    static void clear();
};

}  // namespace world
