#pragma once

#include <cstdint>

#include "quonda/display/Displayable.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}
namespace quonda::event {
class Event;
}

namespace quonda::common {
class Font;
}

namespace quonda::text {

class CharacterPlacer;
class TextDisplayable;

// Plain text that shows the string form of an observable value and lays itself out again
// when the value or its font changes. It listens to the value only while it is shown.
class MutableTextDisplayable : public rt::RefObj, public display::Displayable {
    RT_CLASS(MutableTextDisplayable)
public:
    rt::Ref<TextDisplayable> text;
    rt::Ref<common::mutable_::Mutable> mutable_;
    bool hasListener = false;
    rt::String old;
    rt::Ref<common::Font> oldf;
    int32_t refCount = 0;

    MutableTextDisplayable(double width, bool multiline, int32_t alignment = 0, bool wordWrap = true);

    // Binds the observable (not null) and lays out its current value.
    void setText(const rt::Ref<common::mutable_::Mutable>& m);
    rt::Ref<common::mutable_::Mutable> getText() const { return mutable_; }
    void handleEvent(event::Event* e);

    rt::Ref<CharacterPlacer> getPlacer() const;
    int32_t getColor() const;
    double getSize() const;
    rt::Ref<common::Font> getFont() const;
    void setColor(int32_t color);
    void setSize(int32_t size);
    void setFont(const rt::Ref<common::mutable_::Mutable>& font);

    bool canRender() override;
    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
    rt::Ref<display::Rectangle2D> getBounds() override;
    void incRef(int32_t count = 1) override;
    void decRef(int32_t count = 1) override;

    // The string form of a value: null for null, else its text.
    static rt::String stringOf(const rt::Dynamic& v);

private:
    rt::Dynamic listener();
    void layout();
};

}  // namespace quonda::text
