/*
 * Looks the action up again on each update, then either clears the glyph or leaves the drawing to
 * the engine's renderer.
 */
#include "ui/MyKeyRenderer.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlSettings.h"
#include "runtime/ClassBuilder.h"

namespace ui {

MyKeyRenderer::MyKeyRenderer(const rt::String& key_, const rt::Ref<quonda::common::mutable_::Mutable>& controls_)
    : KeyRenderer(key_, controls_, false) {}

void MyKeyRenderer::update(quonda::event::Event* e) {
    // Holds this object until the method returns, in case a call below drops the last other
    // reference to it.
    rt::Ref<MyKeyRenderer> keep(this);
    if (controls) {
        // A value that is no bindings table binds nothing.
        auto* settings = controls->get().as<quonda::controls::ControlSettings>();
        // With no controls value this test is skipped and the engine's update runs.
        if (!settings || settings->getKey(rt::Dynamic(key)).isNull()) {
            set_displayable(nullptr);
            return;
        }
    }
    KeyRenderer::update(e);
}

void MyKeyRenderer::reflect(rt::ClassBuilder<MyKeyRenderer>& c) {
    c.name("ui.MyKeyRenderer")
        .parent<quonda::ui::KeyRenderer>()
        .ctor<rt::String, rt::Ref<quonda::common::mutable_::Mutable>>()
        .method("update", &MyKeyRenderer::update);
}

}  // namespace ui
