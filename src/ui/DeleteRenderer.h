#pragma once

#include "ui/SaveIconRenderer.h"

namespace ui {

// The delete column of a load list: an icon button that asks, then removes the slot's save
// and rebuilds the list; blank for slot 0 and slots without a save.
class DeleteRenderer : public SaveIconRenderer {
    RT_CLASS(DeleteRenderer)
public:
    DeleteRenderer(rt::Ref<SaveList> list, rt::Ref<SaveRenderer> renderer);

    void onSelect(int32_t slot) override;
    void delete_(int32_t slot);
    bool isEnabled(int32_t slot) override;
};

}  // namespace ui
