#pragma once

#include "quonda/voxels/world/ObjectRenderable.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::voxels::world {

// The load record of one model path in ObjectRenderable's cache: loading until the bytes
// arrive, then the mesh (or null for good when the file was missing or refused).
class ObjectData : public rt::RefObj {
    RT_CLASS(ObjectData)
public:
    rt::Ref<ObjectRenderable> object;
    rt::Ref<rt::ArrayObj> onComplete;  // callbacks waiting for the load, or null
    bool loading = false;

    // An empty record, loading nothing.
    ObjectData() = default;
    // Starts loading the file's bytes.
    explicit ObjectData(const rt::String& path);

    // Parses the bytes (a failed read is printed and leaves the mesh null), then answers
    // every waiting callback in the order they came; what one throws is printed and the
    // others are still answered.
    void dataLoaded(const rt::Dynamic& bytes);
    // Waits for the load, or answers at once when it is over.
    void addComplete(const rt::Dynamic& callback);
};

}  // namespace quonda::voxels::world
