#include "quonda/ui/Register.h"

#include "quonda/ui/Choice.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Details.h"
#include "quonda/ui/EmptyDrawableFactory.h"
#include "quonda/ui/InvokeLater.h"
#include "quonda/ui/ModUploadWindow.h"
#include "quonda/ui/Preloader.h"
#include "quonda/ui/Prompt.h"
#include "quonda/ui/ScrollWindow.h"
#include "quonda/ui/Window.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

void registerClasses() {
    rt::registerClass<Container>();
    rt::registerClass<InvokeLater>();
    rt::registerClass<EmptyDrawableFactory>();
    rt::registerClass<Window>();
    rt::registerClass<Prompt>();
    rt::registerClass<Choice>();
    rt::registerClass<Details>();
    rt::registerClass<ScrollWindow>();
    rt::registerClass<ModUploadWindow>();
    rt::registerClass<Preloader>();
}

}  // namespace quonda::ui
