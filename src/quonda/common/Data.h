#pragma once

#include <cstdint>
#include <memory>

#include "quonda/common/mutable/Mutable.h"
#include "runtime/Ref.h"

namespace quonda::common {

class Bytes;
class BytesInput;
class BytesOutput;
class Storage;
struct StorageLink;

// One typed entry of a storage record: an observable value with its key and a type code.
// The code says which getter may read the value (a getter of another code answers null, and
// the caller puts its default there) and how the value is written to a record's bytes.
class Data : public mutable_::Mutable {
    RT_CLASS(Data)
public:
    static constexpr int32_t UNKNOWN = 0;
    static constexpr int32_t INTEGER = 1;
    static constexpr int32_t FLOAT = 2;
    static constexpr int32_t STRING = 3;
    static constexpr int32_t BOOLEAN = 4;
    static constexpr int32_t BYTES = 5;
    static constexpr int32_t OBJECT = 6;
    // Arrays take ARRAY plus their element code; only element codes 1 to 6 are kept.
    static constexpr int32_t ARRAY = 7;
    static constexpr int32_t DOUBLE = 14;

    rt::String id;
    int32_t type_ = UNKNOWN;

    Data(rt::String id, int32_t type, rt::Dynamic value);
    static rt::Ref<Data> empty(rt::String id);

    bool isInt() const { return type_ == INTEGER; }
    bool isFloat() const { return type_ == FLOAT; }
    bool isString() const { return type_ == STRING; }
    bool isBool() const { return type_ == BOOLEAN; }
    bool isBytes() const { return type_ == BYTES; }
    bool isObject() const { return type_ == OBJECT; }
    bool isDouble() const { return type_ == DOUBLE; }
    bool isArray(int32_t elementCode = 0) const;
    bool hasData() const { return type_ != UNKNOWN; }
    static bool isRecordArrayCode(int32_t type) { return type > ARRAY && type <= ARRAY + OBJECT; }

    // Null unless the code matches. A matching code over a value of another form (left
    // there by set or by name) raises the invalid-cast error.
    rt::Dynamic getInt();
    rt::Dynamic getFloat();
    rt::Dynamic getDouble();
    rt::String getString();
    rt::Dynamic getBool();
    rt::Ref<Bytes> getBytes();
    rt::Ref<Storage> getObject();
    rt::Dynamic getArray();
    // The nested record, made (and the code changed) on first use.
    rt::Ref<Storage> forceObject();

    void setInt(const rt::Dynamic& v);
    void setFloat(const rt::Dynamic& v);
    void setDouble(const rt::Dynamic& v);
    void setString(const rt::Dynamic& v);
    void setBool(const rt::Dynamic& v);
    void setBytes(const rt::Dynamic& v);
    // Always a new, empty record.
    rt::Ref<Storage> setObject();
    void setArray(int32_t elementCode, const rt::Dynamic& array);
    void deleteData();
    int32_t addInt(int32_t n);
    double addFloat(double n);

    // Takes the other entry's code and a deep copy of its value; the key stays.
    void copy(Data* other);
    static rt::Dynamic makeCopy(int32_t type, const rt::Dynamic& value);
    // Equal codes below BYTES and equal values. Never true for doubles, bytes, records
    // and arrays: items holding those never stack.
    bool is(Data* other);

    rt::Dynamic asDynamic();
    rt::String toString() override;

    // The code byte and the payload.
    void write(BytesOutput* output);
    void read(BytesInput* input);
    static void write_(BytesOutput* output, int32_t type, const rt::Dynamic& value);
    static rt::Dynamic read_(BytesInput* input, int32_t type);

    // The first "updated" listener of an entry is its record's forwardEvent, registered
    // just before the entry's own first one (or when the record gets its first listener):
    // entries nobody listens to then cost no registration and hold no cycle with their
    // record, and every listener still runs in the order eager registration would give.
    void addEventListener(const rt::String& type, const rt::Dynamic& listener, int32_t priority = 0) override;
    void linkTo(std::shared_ptr<StorageLink> link);
    void forwardToRecord();

    // Gives the entry a code and a value. Tells the listeners when the value changes by the
    // change test, and also when an equal value of another kind replaces the old one (the
    // text "5" by the number 5): the value always takes the form its code names.
    void store(int32_t type, rt::Dynamic v);

private:
    // The record this entry belongs to, until its forwarding is registered.
    std::shared_ptr<StorageLink> link_;
};

}  // namespace quonda::common
