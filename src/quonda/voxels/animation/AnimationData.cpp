#include "quonda/voxels/animation/AnimationData.h"

#include <mutex>

#include "platform/Mutex.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::voxels::animation {

rt::Ref<rt::ArrayObj>& AnimationData::STEP_FUNCS() {
    static rt::Ref<rt::ArrayObj> funcs = rt::makeArray();
    if (!funcs) funcs = rt::makeArray();  // a script may have set it to null
    return funcs;
}

void AnimationData::queue(std::initializer_list<rt::Dynamic> functions) {
    std::lock_guard<platform::Mutex> guard(world::GenerateChunk::mutex());
    auto& items = STEP_FUNCS()->items;
    items.insert(items.end(), functions.begin(), functions.end());
}

void AnimationData::runStepFuncs() {
    rt::Ref<rt::ArrayObj> list = STEP_FUNCS();
    size_t i = 0;
    try {
        // By index: a function may append, and the vector may move under a held reference.
        for (; i < list->items.size(); ++i) {
            const rt::Dynamic f = list->items[i];
            rt::call(f, {});
        }
    } catch (...) {
        list->items.erase(list->items.begin(), list->items.begin() + std::ptrdiff_t(i + 1));
        throw;
    }
    list->items.clear();
}

void AnimationData::reflect(rt::ClassBuilder<AnimationData>& c) {
    c.name("com.brellwick.quonda.voxels.animation.AnimationData")
        .noCtor()
        .staticProperty(
            "STEP_FUNCS", +[]() { return AnimationData::STEP_FUNCS(); },
            +[](rt::Ref<rt::ArrayObj> list) { AnimationData::STEP_FUNCS() = std::move(list); });
}

}  // namespace quonda::voxels::animation
