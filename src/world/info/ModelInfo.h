#pragma once

#include <cstdint>

#include "platform/Xml.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"
#include "script/Locals.h"

namespace world {

// Which model a world object shows and how: the model's id, a tint, a local transform, the
// way it is drawn and three flags. Lives inside the definition that made it.
class ModelInfo : public rt::RefObj {
    RT_CLASS(ModelInfo)
public:
    static constexpr int32_t NORMAL = 0;
    static constexpr int32_t TRANSPARENT = 1;
    static constexpr int32_t SELECTION = 2;
    static constexpr int32_t WATER_BLOCK = 3;

    rt::String id;
    rt::Ref<quonda::renderer::Color> tint;
    int32_t type = NORMAL;
    rt::Ref<quonda::renderer::Mat4> transform;
    bool linkView = false;
    bool isTool = false;
    bool waterBlock = false;

    explicit ModelInfo(rt::String id = {});

    rt::Ref<ModelInfo> clone() const;

    // A reference read from a model element; the tint and the first transform child run as
    // scripts with vars and the caller's locals, where "matrix" stays set afterwards.
    static rt::Ref<ModelInfo> fromXML(const rt::Ref<platform::Xml>& xml, const rt::Ref<rt::StringMap>& vars,
                                      const rt::Ref<script::Locals>& locals);
};

}  // namespace world
