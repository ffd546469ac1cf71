#pragma once

#include "quonda/ui/KeyRenderer.h"

namespace ui {

// The HUD's key glyph: like the engine's, but an action that has no binding shows nothing
// at all rather than the "none" text.
class MyKeyRenderer : public quonda::ui::KeyRenderer {
    RT_CLASS(MyKeyRenderer)
public:
    MyKeyRenderer(const rt::String& key, const rt::Ref<quonda::common::mutable_::Mutable>& controls);

    void update(quonda::event::Event* e) override;
};

}  // namespace ui
