#pragma once

#include <cstdint>

#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ItemHandler.h"
#include "quonda/ui/ListItemRenderer.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "ui/LabelledScrollWindow.h"

namespace quonda::eventscript {
class IXml;
}

namespace quonda::ui {
class Details;
}

namespace ui {

namespace _EntryList {
class EntryRenderer;
}

// The choice of one of the game's entries (the "entry" elements of the data), one button
// per entry with its description in a panel below while it has the hover. The callback
// receives the chosen entry, or null when the window closes without a choice, exactly once.
class EntryList : public LabelledScrollWindow, public quonda::ui::ItemHandler {
    RT_CLASS(EntryList)
public:
    rt::Ref<quonda::ui::Details> details;
    rt::Dynamic onComplete;

    EntryList(rt::Ref<quonda::ui::Container> container, const rt::Ref<quonda::common::mutable_::Mutable>& title,
              const rt::Dynamic& onComplete);

    void onSelect(const rt::Dynamic& entry, const rt::Dynamic& button) override;
    void onHover(const rt::Dynamic& entry, const rt::Dynamic& button) override;
    bool isEnabled(const rt::Dynamic&) override { return true; }
    void close() override;

private:
    EntryList(rt::Ref<quonda::ui::Container> container, const rt::Ref<quonda::common::mutable_::Mutable>& title,
              const rt::Dynamic& onComplete, const rt::Ref<_EntryList::EntryRenderer>& renderer);
    // Hands the result to the callback once.
    void complete(const rt::Dynamic& entry);
};

namespace _EntryList {

// The button of one entry, labelled with the entry's name.
class EntryButton : public quonda::ui::Button {
    RT_CLASS(EntryButton)
public:
    quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler;
    rt::Ref<quonda::eventscript::IXml> info;

    EntryButton(const quonda::display::InterfaceRef<quonda::ui::ItemHandler>& handler,
                const rt::Ref<quonda::eventscript::IXml>& info, double x, double y, double width, double height,
                const rt::Dynamic& ui);

    bool onClick() override;
    void onHover(bool hover, bool fromPointer) override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;
};

// One entry button per entry, 400 wide.
class EntryRenderer : public rt::RefObj, public quonda::ui::ListItemRenderer {
    RT_CLASS(EntryRenderer)
public:
    static constexpr int32_t WIDTH = 400;

    quonda::display::InterfaceRef<quonda::ui::ItemHandler> handler;
    rt::Dynamic ui;

    explicit EntryRenderer(const quonda::display::InterfaceRef<quonda::ui::ItemHandler>& handler);

    rt::Dynamic create(const rt::Dynamic& entry, double x, double y) override;
    void update(const rt::Dynamic&, const rt::Dynamic&) override {}
    double getWidth() override { return WIDTH; }
    double getHeight(const rt::Dynamic&) override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;
};

}  // namespace _EntryList

}  // namespace ui
