#pragma once

#include "quonda/ui/ClickableWindow.h"
#include "quonda/ui/ItemHandler.h"

namespace rt {
class ArrayObj;
}

namespace quonda::ui {
class TextField;
}

namespace quonda::ui {
class Details;
}

namespace quonda::adv {

// The form shown before a mod folder goes to the store's workshop: change notes, the item
// id (digits for an existing item, anything else for a new one), the content tags and a
// button that opens the workshop's legal agreement. Confirming hands the answers to
// onUpload(mod, id or null, notes, tags) once and closes; the tag choice is remembered per
// mod under "tags:" + its path in the "settings" storage. The window uploads nothing.
class ModUploadWindow : public ui::ClickableWindow, public ui::ItemHandler {
    RT_CLASS(ModUploadWindow)
public:
    // The tags offered as toggles, or null for none.
    static rt::Ref<rt::ArrayObj> TAGS;
    // Share of the inner width given to the label column of the form rows.
    static double SPLIT;

    rt::Dynamic onUpload;
    rt::Ref<ui::TextField> note;
    rt::Ref<ui::TextField> id;
    rt::Dynamic info;
    rt::Ref<rt::ArrayObj> tags;  // one MutableBoolValue per tag of TAGS; null without TAGS
    rt::Ref<ui::Details> details;

    ModUploadWindow(rt::Ref<ui::Container> container, rt::Dynamic info, rt::Dynamic itemId, rt::Dynamic onUpload);

    void onOpened() override;
    // Enter in the notes field: on to the id field.
    void toName(const rt::Dynamic& event);
    // Enter in the id field.
    void _confirm(const rt::Dynamic& event);
    void confirm();
    void agreement();

    void onSelect(const rt::Dynamic& item, const rt::Dynamic& button) override;
    void onHover(const rt::Dynamic& item, const rt::Dynamic& button) override;
    bool isEnabled(const rt::Dynamic& item) override;

    // Whether the text is a plain decimal number (digits only, at least one).
    static bool isPlainNumber(const rt::String& text);

private:
    struct Layout;
    ModUploadWindow(rt::Ref<ui::Container> container, Layout layout, rt::Dynamic info, rt::Dynamic itemId,
                    rt::Dynamic onUpload);
    // Gives the field the selection, the keyboard focus and selects its whole text.
    void focusField(ui::TextField* field);
};

}  // namespace quonda::adv
