// Model files (mods ship them): any bytes either raise a script error or read into a model
// whose written bytes read back and write again to the very same bytes.

#include "FuzzTarget.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/voxels/world/ObjectRenderable.h"
#include "runtime/Collector.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace {

using quonda::voxels::world::ObjectRenderable;

rt::Ref<ObjectRenderable> readModelBytes(std::vector<uint8_t> bytes) {
    auto in = rt::make<quonda::common::BytesInput>(std::move(bytes));
    return ObjectRenderable::read(in.get());
}

std::vector<uint8_t> writeModelBytes(const ObjectRenderable& model) {
    auto out = rt::make<quonda::common::BytesOutput>();
    model.write(out.get());
    return out->getBytes();
}

}  // namespace

QUONDA_FUZZ_TARGET(model) {
    quonda::fuzz::setUpEngine();
    {
        rt::Ref<ObjectRenderable> model;
        try {
            model = readModelBytes(std::vector<uint8_t>(data, data + size));
        } catch (const rt::ScriptException&) {
            rt::Collector::collect();
            return;
        }
        const std::vector<uint8_t> first = writeModelBytes(*model);
        rt::Ref<ObjectRenderable> again;
        try {
            again = readModelBytes(first);
        } catch (const rt::ScriptException& e) {
            quonda::fuzz::invariantBroken("model",
                                          "a written model does not read back: " + rt::toText(e.value()).str());
        }
        if (writeModelBytes(*again) != first)
            quonda::fuzz::invariantBroken("model", "model bytes changed through a read");
    }
    rt::Collector::collect();
}
