#pragma once

#include "quonda/lerp/LerpSprite.h"
#include "runtime/StringMap.h"

namespace quonda::eventscript {
class IXml;
}

namespace script {
class Locals;
}

namespace ui {

// One quest card of the HUD: a shaded band of the size its XML gives, the display elements
// of that XML above it, and a highlight while the card flashes out.
class QuestItem : public quonda::lerp::LerpSprite {
    RT_CLASS(QuestItem)
public:
    double width = 0;
    double height = 0;
    rt::Dynamic data;  // what the card stands for

    // What the card was made from: a list that lets a card go when it runs out of room
    // makes it again from this once there is room.
    struct Recipe {
        rt::Dynamic container;
        rt::Ref<quonda::eventscript::IXml> xml;
        rt::Ref<rt::StringMap> vars;
        rt::Ref<script::Locals> locals;
    };

    QuestItem(const rt::Dynamic& container, const rt::Ref<quonda::eventscript::IXml>& xml,
              const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals, const rt::Dynamic& data);

    // Flashes for 30 frames, then fades and slides out.
    void showRemove();
    void doRemove();

    // A band over the card's area, drawn from the colour at the top to the one at the bottom.
    static rt::Ref<quonda::display::DisplayObject> band(double width, double height, int32_t from);

    const Recipe& recipe() const { return recipe_; }

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    Recipe recipe_;
};

}  // namespace ui
