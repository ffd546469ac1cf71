#pragma once

#include <cstdint>

#include "quonda/display/Focusable.h"
#include "quonda/ui/Clickable.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}
namespace quonda::renderer {
class Point2D;
}

namespace quonda::display {
class InvertRectangle;
}  // namespace quonda::display
namespace quonda::event {
class Event;
class FloatEvent;
class TEvent;
}  // namespace quonda::event

namespace quonda::common {
class Font;
}

namespace quonda::text {
class MutableTextDisplayable;
}

namespace quonda::ui {

// The single-line editable text input: an observable string shown in a clipped box with a
// caret, a selection, horizontal scrolling and an optional maximum length. It is the
// application's key and text focus while the player types. Indices count characters.
class TextField : public ui::Clickable, public display::Focusable {
    RT_CLASS(TextField)
public:
    static constexpr int32_t CURSOR_CT = 30;
    static rt::String ACTION;
    static rt::Ref<renderer::Point2D> point;

    rt::Ref<common::mutable_::Mutable> mutable_;
    rt::Ref<quonda::text::MutableTextDisplayable> text;
    bool mouse = false;
    int32_t input_type = 0;
    int32_t cursor = 0;
    int32_t cursor_end = 0;
    // The screen container the field lives in (its controls decide pointer input).
    rt::Dynamic container;
    rt::Ref<display::InvertRectangle> selection;
    int32_t HT = 0;
    rt::Ref<display::DisplayObjectContainer> scroll;
    double align_w = 0;
    int32_t max_length = -1;
    double CURSOR_SIZE = 1.0;
    double cursor_ct = 30.0;
    rt::Dynamic lastKey;
    double repeat_ct = 3.0;
    int32_t doDrag = -100;

    // size < 0 is the default text size; bg 0 draws no background; font null keeps the
    // default font.
    TextField(const rt::Dynamic& container, double width, const rt::String& text = rt::String(""), double align_w = 0,
              int32_t size = -1, int32_t color = 0, int32_t bg = -1,
              const rt::Ref<common::mutable_::Mutable>& font = nullptr, int32_t max_length = -1);

    double getCPos(int32_t index);
    int32_t set_cursor(int32_t v);
    int32_t set_cursor_end(int32_t v);
    void onHover(bool hover, bool fromPointer = false) override;
    bool onClick() override;
    void updateCursor();
    int32_t getColor() const;
    double getSize() const;
    rt::Ref<common::Font> getFont() const;
    void setColor(int32_t c);
    void setSize(int32_t s);
    void setFont(const rt::Ref<common::mutable_::Mutable>& f);
    rt::String getText() const;
    rt::String getDisplayText() const { return getText(); }
    void setText(const rt::String& s);
    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void advanceFrame(double amount) override;
    bool hasFocus() const;
    void clearFocus();
    void insert(const rt::String& s);
    bool hasSelection() const { return cursor != cursor_end; }
    void clearSelection();
    rt::String getSelection() const;
    virtual void action(bool done);
    bool canCopy() const { return true; }
    void selectAll();
    rt::Ref<renderer::Point2D> transformPoint(event::TEvent* e);
    bool inBounds(const renderer::Point2D* p) const;
    void mouse_down(event::TEvent* e);
    void mouse_move(event::TEvent* e);
    void mouse_up(event::TEvent* e);
    void lose_focus(event::TEvent* e);

    // Focus target.
    void gainFocus() override;
    void loseFocus() override;
    bool keyDown(int32_t code) override;
    bool keyUp(int32_t code) override;
    void textInput(const rt::String& s) override { insert(s); }
    rt::String onCopy(bool cut) override;
    void onPaste(const rt::String& s) override { insert(s); }
    rt::Ref<display::DisplayObjectContainer> getContainer() override {
        return container.asRef<display::DisplayObjectContainer>();
    }

private:
    double width_ = 0;
    double height_ = 0;

    // The pointer listeners, made once so that removal finds them.
    rt::Dynamic pointerListener(int which);
    int32_t length() const;
    // Scripts may set the cursors anywhere: edits use them clamped into [0, length].
    int32_t clampedIndex(int32_t i) const;
    // The text with the characters [from, to) replaced by s.
    void replace(int32_t from, int32_t to, std::string_view s);
    int32_t indexAt(event::TEvent* e);
    // Asks the store client for its on-screen keyboard over the field's rows of the window.
    void requestOnScreenKeyboard();
};

}  // namespace quonda::ui
