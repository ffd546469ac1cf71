#pragma once

#include "quonda/ui/ListItemRenderer.h"
#include "runtime/Class.h"

namespace ui {

class SaveList;
class SaveRenderer;

// The delete column of a load list: an icon button that asks, then removes the slot's save
// and rebuilds the list; blank for slot 0 and slots without a save.
class DeleteRenderer : public rt::RefObj, public quonda::ui::ListItemRenderer {
    RT_CLASS(DeleteRenderer)
public:
    rt::Ref<SaveList> list;
    rt::Ref<SaveRenderer> renderer;

    DeleteRenderer(rt::Ref<SaveList> list, rt::Ref<SaveRenderer> renderer);

    rt::Dynamic create(const rt::Dynamic& slot, double x, double y) override;
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override;
    double getHeight(const rt::Dynamic& slot) override;
    void onSelect(int32_t slot);
    void delete_(int32_t slot);
    bool isEnabled(int32_t slot);
};

}  // namespace ui
