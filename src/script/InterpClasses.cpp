#include "script/InterpClasses.h"

#include "runtime/ClassBuilder.h"
#include "runtime/Register.h"
#include "script/AsyncHandlers.h"
#include "script/AsyncInterp.h"
#include "script/Cell.h"
#include "script/Interp.h"
#include "script/Register.h"
#include "script/SafeReflect.h"

namespace script {

void registerInterpClasses() {
    rt::registerRuntimeClasses();
    registerClasses();  // script.Error, which interpreter errors are
    rt::registerClass<Cell>();
    rt::registerClass<Interp>();
    rt::registerClass<SafeReflect>();
    rt::registerClass<AsyncInterp>();
    rt::registerClass<BlockHandler>();
    rt::registerClass<WhileHandler>();
    rt::registerClass<ForHandler>();
}

}  // namespace script
