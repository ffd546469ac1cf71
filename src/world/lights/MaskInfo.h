#pragma once

#include "platform/Xml.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"
#include "script/Locals.h"
#include "world/info/ModelInfo.h"

namespace world {

// A world mask read from a mask element: the model shaping it and the models it shows.
class MaskInfo : public rt::RefObj {
    RT_CLASS(MaskInfo)
public:
    rt::Ref<ModelInfo> mask;       // the model shaping the mask
    rt::Ref<rt::ArrayObj> models;  // of ModelInfo: what the mask shows

    explicit MaskInfo(rt::Ref<ModelInfo> mask = nullptr, rt::Ref<rt::ArrayObj> models = nullptr);

    static rt::Ref<MaskInfo> fromXML(const rt::Ref<platform::Xml>& element, const rt::Ref<rt::StringMap>& vars,
                                     const rt::Ref<script::Locals>& locals);
};

}  // namespace world
