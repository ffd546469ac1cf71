#pragma once

#include <cstdint>

#include "quonda/ui/XMLWindow.h"
#include "script/Expr.h"

namespace quonda::text {
class TileRevealText;
}

namespace quonda::ui {

// The XML window that shows one line of speech: the layout's dialogue element types out the
// creator's line at the text speed setting, the speaker hears when it starts and stops
// talking, the layout's events run at the box's turns (onInit, added, removed,
// onTextComplete, onClose) and its onFrame script every frame. The first select shows the
// whole line, the next closes the box; the creator's onClose runs once the box is gone.
class DialogueBox : public XMLWindow {
    RT_CLASS(DialogueBox)
public:
    rt::Ref<text::TileRevealText> text;
    rt::Dynamic speaker;  // a Speakable, or null
    script::ExprPtr onFrame;
    rt::Ref<script::Locals> __locals;
    rt::Ref<common::mutable_::Mutable> mutable_;
    rt::Dynamic __onClose;
    int32_t __speak = 0;  // 0 not started, 1 speaking, 2 ended by a close or removal

    DialogueBox(rt::Ref<Container> container, rt::Dynamic ui, rt::Ref<IXml> xml,
                rt::Ref<common::mutable_::Mutable> mutable_, rt::Dynamic speaker, rt::Ref<rt::StringMap> vars,
                rt::Ref<script::Locals> locals, rt::Dynamic onClose, bool animate = true, bool modal = true,
                rt::Dynamic params = rt::Dynamic());

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void advanceFrame(double frames) override;
    void close() override;
    bool inBounds(double x, double y) override;
    void onEmptySelect() override;
    bool canSelect(Clickable* clickable) override;
    void revealTextComplete(const rt::Dynamic& text) override;
    void addElement(const rt::Dynamic& container, const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars,
                    const rt::Ref<script::Locals>& locals, const rt::Ref<rt::ArrayObj>& elements) override;

    int32_t dialogueHeight();
    bool isTextComplete();
    rt::Dynamic __checkClose();

private:
    // Runs the layout's event of that name with the box as this; onComplete at its end (at
    // once without such an event).
    void runEvent(const char* name, const rt::Dynamic& onComplete);
    void beginSpeak();
    void endSpeak(bool closed);
    bool canSelectByName(const rt::Dynamic& clickable);
};

}  // namespace quonda::ui
