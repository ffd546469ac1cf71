#pragma once

#include "quonda/ui/ListItemRenderer.h"
#include "runtime/Class.h"

namespace ui {

class SaveList;
class SaveRenderer;

// The export column of a load list: an icon button that writes the slot's save to a text
// file; blank for a slot without a save.
class ExportRenderer : public rt::RefObj, public quonda::ui::ListItemRenderer {
    RT_CLASS(ExportRenderer)
public:
    rt::Ref<SaveList> list;
    rt::Ref<SaveRenderer> renderer;

    ExportRenderer(rt::Ref<SaveList> list, rt::Ref<SaveRenderer> renderer);

    rt::Dynamic create(const rt::Dynamic& slot, double x, double y) override;
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override;
    double getHeight(const rt::Dynamic& slot) override;
    void onSelect(int32_t slot);
    bool isEnabled(int32_t slot);
};

}  // namespace ui
