#pragma once

#include "platform/Xml.h"
#include "runtime/Class.h"

namespace world {

// How a billboard looks, read from a billboard element. The area passes it on unchanged.
class BillboardInfo : public rt::RefObj {
    RT_CLASS(BillboardInfo)
public:
    rt::String tile;
    rt::String animation;
    rt::String type;
    rt::String color;
    double colorScale = 1;
    double alpha = 1;
    double scale = 1;
    double fps = 10;
    double offsetX = 0, offsetY = 0, offsetZ = 0;

    explicit BillboardInfo(const rt::Ref<platform::Xml>& element = nullptr);
};

}  // namespace world
