/*
 * Loads one model file and hands the parsed mesh to the callbacks that asked for it. The
 * constructor starts the load, addComplete() queues callbacks while it runs, and dataLoaded()
 * parses the bytes and empties the queue. The loading flag decides which way a request goes, so
 * its changes have to stay in step with the queue.
 */
#include "quonda/voxels/world/ObjectData.h"

#include <vector>

#include "platform/internal/BytesBlob.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/Utils.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::world {

namespace {

// The file's bytes as the loader (or a script) hands them over; null for anything else.
const std::vector<uint8_t>* bytesOf(const rt::Dynamic& value) {
    if (const auto* blob = value.as<platform::internal::BytesBlob>()) return &blob->bytes();
    if (const auto* bytes = value.as<common::Bytes>()) return &bytes->data;
    return nullptr;
}

}  // namespace

// The flag is set before loadData is called, so an answer that arrives during the call leaves it
// false for good.
ObjectData::ObjectData(const rt::String& path) : loading(true) {
    common::Assets::loadData(path, rt::bindMethod(this, &ObjectData::dataLoaded));
}

void ObjectData::dataLoaded(const rt::Dynamic& bytes) {
    // Anything that is not bytes skips the parsing, and the callbacks then get the null mesh.
    if (const std::vector<uint8_t>* data = bytesOf(bytes)) {
        try {
            rt::Ref<common::BytesInput> in = rt::make<common::BytesInput>(*data);
            object = ObjectRenderable::read(in.get());
        } catch (...) {
            common::Utils::printExceptionTrace(rt::currentErrorValue());
            object = nullptr;
        }
    }
    // Cleared before the callbacks run: one that calls addComplete() again is answered at once
    // instead of joining a list that is dropped below.
    loading = false;
    if (!onComplete) return;
    // Held: a callback may write the field by name.
    rt::Ref<rt::ArrayObj> waiting = onComplete;
    for (size_t i = 0; i < waiting->items.size(); ++i) {
        // Copied out, because a callback that appends to the list could move its items.
        const rt::Dynamic callback = waiting->items[i];
        // One requester's failing callback must not keep the mesh from the others.
        try {
            rt::call(callback, {rt::Dynamic(object)});
        } catch (...) {
            common::Utils::printExceptionTrace(rt::currentErrorValue());
        }
    }
    onComplete = nullptr;
}

void ObjectData::addComplete(const rt::Dynamic& callback) {
    if (!loading) {
        rt::call(callback, {rt::Dynamic(object)});
        return;
    }
    if (!onComplete) onComplete = rt::makeArray();
    onComplete->items.push_back(callback);
}

void ObjectData::reflect(rt::ClassBuilder<ObjectData>& c) {
    c.name("com.brellwick.quonda.voxels.world.ObjectData")
        .ctor<rt::String>()
        .field("object", &ObjectData::object)
        .field("onComplete", &ObjectData::onComplete)
        .field("loading", &ObjectData::loading)
        .method("dataLoaded", &ObjectData::dataLoaded)
        .method("addComplete", &ObjectData::addComplete);
}

}  // namespace quonda::voxels::world
