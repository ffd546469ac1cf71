#pragma once

#include "quonda/common/HashMap.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace quonda::controls {

// One device's binding table: bindable key -> action name, keys matched by value. Written
// and read as a record of (action, key class name, key payload) entries ending with an
// empty string.
class ControlSettings : public rt::RefObj {
    RT_CLASS(ControlSettings)
public:
    rt::Ref<common::HashMap> key_map;

    // A copy of the given map, or an empty one.
    explicit ControlSettings(const rt::Ref<common::HashMap>& map = nullptr);

    // Binds the key to the action, unbinding the action's previous key; a null key only
    // unbinds.
    void setKey(const rt::Dynamic& action, const rt::Dynamic& key);
    // The key bound to the action, or null.
    rt::Dynamic getKey(const rt::Dynamic& action);
    // The action bound to the key, or null.
    rt::Dynamic getValue(const rt::Dynamic& key);
    rt::Ref<ControlSettings> clone();
    // Takes a copy of the other table's map.
    void set(const rt::Ref<ControlSettings>& other);
    void clear();

    void save(common::BytesOutput& output);
    // Adds the entries of one record; throws "Empty settings!" for a record with none.
    void load(common::BytesInput& input);
    // Adds the entries of one record and tells whether it held any; after an empty record
    // the input stands past its end marker. Throws for a broken record.
    bool loadEntries(common::BytesInput& input);

    void saveTo(const rt::Ref<common::BytesOutput>& output);
    void loadFrom(const rt::Ref<common::BytesInput>& input);

private:
    common::HashMap& map();
};

}  // namespace quonda::controls
