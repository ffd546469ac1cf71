#pragma once

#include "quonda/controls/IControls.h"
#include "quonda/ui/Container.h"
#include "runtime/RefObj.h"

namespace quonda::adv {

// The container that stands for the whole window rather than one player's region: the
// developer console, whole-screen fades, the controller selection and the game root while
// it has no screen of its own place things through it. It holds nothing and reads the
// running application at every call, so a resize shows at once. Its windows hear the
// adaptive front (every device), or one player's controls when it is made with them: a
// question about the whole window that one player asked.
class FullContainer : public rt::RefObj, public ui::Container {
    RT_CLASS(FullContainer)
public:
    FullContainer() = default;
    explicit FullContainer(rt::Ref<controls::IControls> controls);

    void getRootBounds(display::Rectangle2D* bounds) override;
    double getWidth() override;
    double getHeight() override;
    // On top of the application's root; the layer and the flag do not matter here.
    void addDisplay(const rt::Dynamic& display, int32_t layer = 0, bool atBottom = false) override;
    rt::Dynamic getControls() override;
    // Closes nothing (the windows on the whole window stay) and calls callback at once, so a
    // caller waiting for it goes on.
    void closeWindows(const rt::Dynamic& callback = rt::Dynamic(), bool flag = false) override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    rt::Ref<controls::IControls> controls;
};

}  // namespace quonda::adv
