#pragma once

#include "quonda/ui/Window.h"

namespace rt {
class ArrayObj;
}

namespace quonda::ui {

// The workshop upload form of a mod: an item id field (pre-filled with the id of an
// earlier upload, may be empty), change notes and a choice of tags. Confirming stores the
// chosen tags under "tags:" + the mod's path in the "settings" store, hands the id (only
// when the field holds a plain decimal number, else null), the notes and the tags to
// onUpload(mod, id, notes, tags) and closes.
class ModUploadWindow : public Window {
    RT_CLASS(ModUploadWindow)
public:
    // The tags offered.
    static rt::Ref<rt::ArrayObj> TAGS;

    rt::Dynamic mod;
    rt::Dynamic id;  // the id field's text, or null
    rt::Dynamic onUpload;

    ModUploadWindow(rt::Ref<Container> container, rt::Dynamic mod, rt::Dynamic id, rt::Dynamic onUpload);

    // The confirm button, with the form's values.
    void confirm(const rt::String& idText, const rt::String& notes, const rt::Ref<rt::ArrayObj>& tags);
    // Whether the text is a plain decimal number (digits only, at least one).
    static bool isPlainNumber(const rt::String& text);
};

}  // namespace quonda::ui
