#pragma once

#include <cstdint>

#include "quonda/ui/XMLWindow.h"
#include "script/Expr.h"

namespace quonda::text {
class TileRevealText;
}

namespace quonda::adv {

// The XML window that shows one line of speech: the layout's dialogue element types out the
// creator's line at the text speed setting, the speaker hears when it starts and stops
// talking, the layout's events run at the box's turns (onInit, added, removed,
// onTextComplete, onClose) and its onFrame script every frame. The first select shows the
// whole line, the next closes the box; the creator's onClose runs once the box is gone.
class DialogueBox : public ui::XMLWindow {
    RT_CLASS(DialogueBox)
public:
    rt::Ref<text::TileRevealText> text;
    rt::Dynamic speaker;  // a Speakable, or null
    script::ExprPtr onFrame;  // scripts see it as a tree value (get_onFrame)
    rt::Ref<script::Locals> scriptLocals;
    rt::Ref<common::mutable_::Mutable> mutable_;
    rt::Dynamic closeHook;
    int32_t speak = 0;  // 0 not started, 1 speaking, 2 ended by a close or removal

    DialogueBox(rt::Ref<ui::Container> container, rt::Dynamic ui, rt::Ref<eventscript::IXml> xml,
                rt::Ref<common::mutable_::Mutable> mutable_, rt::Dynamic speaker, rt::Ref<rt::StringMap> vars,
                rt::Ref<script::Locals> locals, rt::Dynamic onClose, bool animate = true, bool modal = true,
                rt::Dynamic params = rt::Dynamic());

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void advanceFrame(double frames) override;
    void close() override;
    bool inBounds(double x, double y) override;
    void onEmptySelect() override;
    bool canSelect(ui::Clickable* clickable) override;
    void revealTextComplete(const rt::Dynamic& text) override;
    void addElement(const rt::Dynamic& container, const rt::Dynamic& element, const rt::Ref<rt::StringMap>& vars,
                    const rt::Ref<script::Locals>& locals, const rt::Ref<rt::ArrayObj>& elements) override;

    // A rebuild keeps the line: the first dialogue element of the new content shows it again.
    void update() override;

    int32_t dialogueHeight();
    bool isTextComplete();
    rt::Dynamic checkClose();

    // The onFrame script as script values (made on first read); a write parses the value
    // back, so a value that is no script tree raises a script error.
    rt::Dynamic get_onFrame();
    void set_onFrame(const rt::Dynamic& value);
    // Only a Speakable is kept; anything else leaves the box without a speaker.
    void set_speaker(const rt::Dynamic& value);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    rt::Dynamic onFrameValue_;  // the tree values last read or written, or null
    bool lineToPlace_ = false;  // a rebuild has dropped the line from the box

    // Runs the layout's event of that name with the box as this; onComplete at its end (at
    // once without such an event).
    void runEvent(const char* name, const rt::Dynamic& onComplete);
    void beginSpeak();
    void endSpeak(bool closed);
    bool canSelectByName(const rt::Dynamic& clickable);
};

}  // namespace quonda::adv
