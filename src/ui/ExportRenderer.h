#pragma once

#include "ui/SaveIconRenderer.h"

namespace ui {

// The export column of a load list: an icon button that writes the slot's save to a text
// file; blank for a slot without a save.
class ExportRenderer : public SaveIconRenderer {
    RT_CLASS(ExportRenderer)
public:
    ExportRenderer(rt::Ref<SaveList> list, rt::Ref<SaveRenderer> renderer);

    void onSelect(int32_t slot) override;
    bool isEnabled(int32_t slot) override;
};

}  // namespace ui
