/*
 * Turns a confirmed upload form into a stored choice of tags and a call to the onUpload function
 * given at construction. All of this runs in confirm, which saves first, then closes, then calls
 * back; reflect makes the class available to scripts.
 */
#include "quonda/ui/ModUploadWindow.h"

#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/ui/Container.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::ui {

rt::Ref<rt::ArrayObj> ModUploadWindow::TAGS;

ModUploadWindow::ModUploadWindow(rt::Ref<Container> container_, rt::Dynamic mod_, rt::Dynamic id_,
                                 rt::Dynamic onUpload_)
    : Window(std::move(container_)), mod(std::move(mod_)), id(std::move(id_)), onUpload(std::move(onUpload_)) {}

// Null or empty text fails, and so does a sign, a point or a space: "12" passes, "-1" and "1.5" do
// not. Length is not checked.
bool ModUploadWindow::isPlainNumber(const rt::String& text) {
    if (text.isNull() || text.view().empty()) return false;
    for (char ch : text.view()) {
        if (ch < '0' || ch > '9') return false;
    }
    return true;
}

void ModUploadWindow::confirm(const rt::String& idText, const rt::String& notes, const rt::Ref<rt::ArrayObj>& tags) {
    // Keeps the window alive through doClose and the callback, because mod and onUpload are still
    // read after the close.
    rt::Ref<ModUploadWindow> keep(this);
    const rt::String path = rt::toText(rt::readMember(mod, "path", true));
    auto settings = common::Settings::load(rt::String("settings"));
    // Missing tags become an empty array, so the setting and the callback are given the same array
    // object in either case.
    const rt::Ref<rt::ArrayObj> chosen = tags ? tags : rt::makeArray();
    settings->get(rt::String("tags:" + path.str()))->setArray(common::Data::STRING, rt::Dynamic(chosen));
    settings->flush();
    const rt::Dynamic idValue = isPlainNumber(idText) ? rt::Dynamic(idText) : rt::Dynamic();
    doClose();
    if (!onUpload.isNull()) rt::call(onUpload, {mod, idValue, rt::Dynamic(notes), rt::Dynamic(chosen)});
}

void ModUploadWindow::reflect(rt::ClassBuilder<ModUploadWindow>& c) {
    c.name("com.brellwick.quonda.ui.ModUploadWindow")
        .parent<Window>()
        .ctor<rt::Ref<Container>, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
        .staticField("TAGS", &ModUploadWindow::TAGS)
        .field("mod", &ModUploadWindow::mod)
        .field("id", &ModUploadWindow::id)
        .functionField("onUpload", &ModUploadWindow::onUpload)
        .method("confirm", &ModUploadWindow::confirm)
        .staticMethod("isPlainNumber", &ModUploadWindow::isPlainNumber);
}

}  // namespace quonda::ui
