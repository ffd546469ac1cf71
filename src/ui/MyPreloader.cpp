#include "ui/MyPreloader.h"

#include "runtime/ClassBuilder.h"

namespace ui {

void MyPreloader::reflect(rt::ClassBuilder<MyPreloader>& c) {
    c.name("ui.MyPreloader").parent<Screen>().ctor<>();
}

}  // namespace ui
