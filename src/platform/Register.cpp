/*
 * Hands the platform's native classes to the script runtime by C++ type; for Mutex, the script
 * name and the callable methods are those listed in Mutex::reflect.
 */
#include "platform/Register.h"

#include "platform/Gamepad.h"
#include "platform/Http.h"
#include "platform/Mutex.h"
#include "platform/Shaders.h"
#include "platform/Sound.h"
#include "platform/Thread.h"
#include "platform/Xml.h"
#include "platform/internal/BytesBlob.h"
#include "runtime/ClassBuilder.h"

namespace platform {

void registerClasses() {
    rt::registerClass<internal::BytesBlob>();
    rt::registerClass<Sound>();
    rt::registerClass<Xml>();
    rt::registerClass<Thread>();
    rt::registerClass<Mutex>();
    rt::registerClass<Http>();
    rt::registerClass<Shaders>();
    rt::registerClass<Gamepad>();
}

}  // namespace platform
