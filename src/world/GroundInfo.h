#pragma once

#include "runtime/ArrayObj.h"
#include "world/BaseInfo.h"

namespace world {

// The definition of a ground look (kind "ground"): the frames of its animation as colour,
// normal and emission images, one slot per child element, filled as the images arrive.
class GroundInfo : public BaseInfo {
    RT_CLASS(GroundInfo)
public:
    rt::Ref<rt::ArrayObj> textures;
    rt::Ref<rt::ArrayObj> normals;
    rt::Ref<rt::ArrayObj> emissions;
    double fps = 0;

    explicit GroundInfo(const rt::Ref<quonda::IXml>& xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;

    // Releases the drawing resources of every registered ground.
    static void clear();
};

}  // namespace world
