#pragma once

#include <cstdint>

#include "quonda/ui/ScrollWindow.h"

namespace rt {
class ArrayObj;
class StringMap;
}  // namespace rt

namespace script {
class Locals;
}

namespace quonda {
class IXml;
}

namespace quonda::ui {
class Container;
class Details;
class XmlItemRenderer;
}  // namespace quonda::ui

namespace quonda::adv {

// The window in which the player manages the mods: one row per loaded mod, a details panel
// beside the list, and per mod a menu to enable or disable it, open its web site or publish
// it to the store's workshop. Enabling or disabling only changes the stored setting; the
// data reload when the window closes after a change.
class ModList : public ui::ScrollWindow {
    RT_CLASS(ModList)
public:
    // Previews must be smaller than this many bytes.
    static constexpr int64_t MAX_PREVIEW_BYTES = 1000000;
    // A folder the game reads mods from and the player may write: "data/mods" of the game's
    // own data, unless that is an installed one (the launcher then names the home's import
    // folder, which the game reads too).
    static rt::String MODS_FOLDER;
    rt::Ref<rt::StringMap> vars;
    rt::Ref<script::Locals> locals;
    bool reloadOnClose = false;
    rt::Ref<ui::Details> details;
    // The row template's renderer, and the mods its rows show, in list order.
    rt::Ref<ui::XmlItemRenderer> renderer;
    rt::Ref<rt::ArrayObj> items;

    ModList(rt::Ref<ui::Container> screen, rt::Ref<IXml> rowTemplate);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void close() override;
    void doClose() override;
    void checkReload();
    void createListButton(const rt::Dynamic& button, const rt::Ref<IXml>& element, const rt::Dynamic& item);
    void update();
    // One row per mod of the loaded data, in list order.
    void addRows();
    void onHover(const rt::Dynamic& item, const rt::Dynamic& button);
    void onSelect(const rt::Dynamic& item, const rt::Dynamic& button);
    bool isEnabled(const rt::Dynamic& mod);
    // Whether the player may switch the mod off and on: not the core data, which every load
    // keeps on whatever is stored, so the page neither offers nor asks it.
    bool canSwitch(const rt::Dynamic& mod);
    // The folder the page tells the player to put a mod's folder in.
    rt::String modsFolder();
    void setEnabled(const rt::Dynamic& mod, bool value);
    void enable(const rt::Dynamic& mod);
    void visitWebsite(const rt::Dynamic& mod);
    void uploadStore(const rt::Dynamic& mod);
    void doUpload(const rt::String& preview, const rt::Dynamic& mod, const rt::Dynamic& id, const rt::String& notes,
                  const rt::Dynamic& tags);
    void viewItem(const rt::String& id);

    // The store's text for a result code ("Unknown (n)" for codes it does not name).
    static rt::String resultText(int32_t code);
    // The answer to one step of an upload.
    void onStoreResponse(const rt::Dynamic& mod, const rt::String& kind, int32_t result, const rt::String& item);

private:
    void appendElements(const rt::Ref<IXml>& rowTemplate);
    // Shows a window on the screen's UI layer.
    void showOnUILayer(const rt::Ref<ui::Window>& window);
    void showPrompt(const rt::Dynamic& text, const rt::Dynamic& onYes = rt::Dynamic(),
                    const rt::Dynamic& yesText = rt::Dynamic(), const rt::Dynamic& noText = rt::Dynamic());
    void onReload(const rt::Dynamic& event);
};

}  // namespace quonda::adv
