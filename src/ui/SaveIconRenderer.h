#pragma once

#include <cstdint>

#include "quonda/ui/ListItemRenderer.h"
#include "runtime/Class.h"
#include "runtime/Values.h"

namespace ui {

class SaveList;
class SaveRenderer;

// What the export and delete columns of a load list share: one icon button per slot row, as
// high as the slot's row, that acts on its slot when pressed and is greyed out where the
// column has nothing to do.
class SaveIconRenderer : public rt::RefObj, public quonda::ui::ListItemRenderer {
public:
    rt::Ref<SaveList> list;
    rt::Ref<SaveRenderer> renderer;

    rt::Dynamic create(const rt::Dynamic& slot, double x, double y) override;
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override;
    double getHeight(const rt::Dynamic& slot) override;
    virtual void onSelect(int32_t slot) = 0;
    virtual bool isEnabled(int32_t slot) = 0;

    // The members every column shows scripts, in a column class's reflection table.
    template <class R>
    static void reflectColumn(rt::ClassBuilder<R>& c) {
        c.field("list", &R::list)
            .field("renderer", &R::renderer)
            .method("create", &R::create)
            .method("update", &R::update)
            .method("getWidth", &R::getWidth)
            .method("getHeight", &R::getHeight);
    }

protected:
    // x: the column's place in the row; icon: its tile; description: its hover text id.
    SaveIconRenderer(rt::Ref<SaveList> list, rt::Ref<SaveRenderer> renderer, double x, const char* icon,
                     const char* description);
    // The save id of a slot number.
    static rt::String slotId(int32_t slot);

private:
    double x_;
    const char* icon_;
    const char* description_;
};

}  // namespace ui
