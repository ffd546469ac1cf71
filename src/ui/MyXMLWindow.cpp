#include "ui/MyXMLWindow.h"

#include "runtime/ClassBuilder.h"

namespace ui {

rt::Dynamic MyXMLWindow::getElement(const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) {
    return rt::Dynamic();
}

void MyXMLWindow::reflect(rt::ClassBuilder<MyXMLWindow>& c) {
    c.name("ui.MyXMLWindow").noCtor().staticMethod("getElement", &MyXMLWindow::getElement);
}

}  // namespace ui
