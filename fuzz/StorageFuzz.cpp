// The storage record's byte form (settings, save slots and every saved object use it): any
// bytes either raise a script error or read into a record whose written bytes read back and
// write again to the very same bytes.

#include "FuzzTarget.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Storage.h"
#include "runtime/Collector.h"
#include "runtime/ScriptException.h"

namespace {

std::vector<uint8_t> writeStorageRecord(quonda::common::Storage& record) {
    auto out = rt::make<quonda::common::BytesOutput>();
    record.write(out.get());
    return out->getBytes();
}

}  // namespace

QUONDA_FUZZ_TARGET(storage) {
    quonda::fuzz::setUpEngine();
    using quonda::common::BytesInput;
    using quonda::common::Storage;
    {
        auto record = rt::make<Storage>();
        try {
            auto in = rt::make<BytesInput>(std::vector<uint8_t>(data, data + size));
            record->read(in.get());
        } catch (const rt::ScriptException&) {
            rt::Collector::collect();
            return;
        }
        const std::vector<uint8_t> first = writeStorageRecord(*record);
        auto again = rt::make<Storage>();
        try {
            auto in = rt::make<BytesInput>(first);
            again->read(in.get());
            if (in->remaining() != 0) quonda::fuzz::invariantBroken("storage", "written record has trailing bytes");
        } catch (const rt::ScriptException&) {
            quonda::fuzz::invariantBroken("storage", "written record does not read back");
        }
        if (writeStorageRecord(*again) != first)
            quonda::fuzz::invariantBroken("storage", "record bytes changed through a read");
    }
    rt::Collector::collect();
}
