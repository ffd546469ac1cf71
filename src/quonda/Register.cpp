#include "quonda/Register.h"

#include "quonda/Application.h"
#include "runtime/ClassBuilder.h"

namespace quonda {

void registerClasses() {
    rt::registerClass<Application>();
}

}  // namespace quonda
