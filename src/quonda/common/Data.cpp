/*
 * Holds one named entry, a type code beside a dynamic value, with typed access, change events and
 * a binary form. The setters go through store, which decides whether listeners are told, and the
 * typed getters answer only under a matching code. write puts the code byte before the payload and
 * read takes them in the same order, while write_ and read_ handle single payloads and call
 * Storage for nested records. makeCopy walks arrays and records in the same recursive way.
 */
#include "quonda/common/Data.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "quonda/common/Bytes.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Storage.h"
#include "quonda/common/UTFUtils.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {

namespace {

// The kinds of the change test: values of one kind that it counts as equal are the same
// value; values of two kinds that it counts as equal (a number and a text) are not.
enum class ValueSort { Null, Bool, Number, Text, Object };

// Int and Float share a sort, so 5 and 5.0 are one value to store, while the number 5 and the text
// "5" are two.
ValueSort sortOf(const rt::Dynamic& v) {
    switch (v.kind()) {
    case rt::Dynamic::Kind::Null: return ValueSort::Null;
    case rt::Dynamic::Kind::Bool: return ValueSort::Bool;
    case rt::Dynamic::Kind::Int:
    case rt::Dynamic::Kind::Float: return ValueSort::Number;
    case rt::Dynamic::Kind::String: return ValueSort::Text;
    case rt::Dynamic::Kind::Object: return ValueSort::Object;
    }
    return ValueSort::Null;
}

// The value read under INTEGER: null as 0, an integral number as that integer.
int32_t intOf(const rt::Dynamic& v) {
    if (v.isNull()) return 0;
    if (v.isInt()) return v.asInt();
    if (v.isFloat()) {
        const double d = v.asFloat();
        // NaN fails the first test and the infinities fail the range, so the cast stays defined.
        // 5.0 reads as 5, while 5.5 and 2147483648.0 raise the error.
        if (d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0) return static_cast<int32_t>(d);
    }
    rt::invalidCast();
}

// The value read under FLOAT or DOUBLE: null as 0, any number.
double numberOf(const rt::Dynamic& v) {
    if (v.isNull()) return 0;
    if (v.isNumber()) return v.asNumber();
    rt::invalidCast();
}

bool boolOf(const rt::Dynamic& v) {
    if (v.isNull()) return false;
    // A number is refused here although setBool accepts one: setBool converts before it stores, so
    // a number under BOOLEAN came in another way, such as the constructor.
    if (v.isBool()) return v.asBool();
    rt::invalidCast();
}

rt::String stringOf(const rt::Dynamic& v) {
    if (v.isNull()) return rt::String();
    if (v.isString()) return v.asString();
    rt::invalidCast();
}

// An object value of class T, or null for null; anything else is the invalid-cast error.
template <class T>
rt::Ref<T> objectOf(const rt::Dynamic& v) {
    if (v.isNull()) return nullptr;
    if (auto* p = v.as<T>()) return rt::Ref<T>(p);
    rt::invalidCast();
}

// The same, where null is the null-reference error (the value is about to be used).
template <class T>
T* requiredOf(const rt::Dynamic& v) {
    // Asked before the class test, so that null and an object of the wrong class raise different
    // errors. The pointer returned below is borrowed: something else must keep the object alive
    // while it is used.
    if (v.isNull()) rt::nullObjectReference();
    if (auto* p = v.as<T>()) return p;
    rt::invalidCast();
}

}  // namespace

// The code and the value are taken as given, without a check that they match. INTEGER with a text,
// for instance, raises the cast error only when getInt or write reads it.
Data::Data(rt::String i, int32_t type, rt::Dynamic v) : id(std::move(i)), type_(type) {
    Mutable::set(v);
}

rt::Ref<Data> Data::empty(rt::String id) {
    return rt::make<Data>(std::move(id), UNKNOWN, rt::Dynamic());
}

void Data::addEventListener(const rt::String& type, const rt::Dynamic& listener, int32_t priority) {
    // Forwarding to the record is set up ahead of the first UPDATED listener. Listeners for other
    // events leave the link pending.
    if (type == UPDATED) forwardToRecord();
    Mutable::addEventListener(type, listener, priority);
}

void Data::linkTo(std::shared_ptr<StorageLink> link) {
    link_ = std::move(link);
}

// Turns a pending link into a listener that calls the record's forwardEvent. The record pointer is
// copied out before the link is released, and releasing it means that each link adds the listener
// at most once. The base method is called directly so as not to come back here through the
// override.
void Data::forwardToRecord() {
    if (!link_) return;
    Storage* record = link_->record;
    link_.reset();
    if (record) Mutable::addEventListener(UPDATED, rt::bindMethod(record, &Storage::forwardEvent), 0);
}

bool Data::isArray(int32_t elementCode) const {
    // The sum is formed as in setArray, so the same element code matches even where the addition
    // wraps.
    return type_ == rt::wrapAdd(ARRAY, elementCode);
}

// Puts a code and a value in place together and reports only a real change. Both are set before
// fireUpdate runs, so a listener that reads the entry finds the new pair, and the old value
// travels with the event.
void Data::store(int32_t type, rt::Dynamic v) {
    const int32_t oldType = type_;
    type_ = type;
    if (rt::dynamicNotEquals(value, v)) {
        rt::Dynamic old = std::exchange(value, std::move(v));
        fireUpdate(old);
        return;
    }
    // From here on the two values compare as equal. Going from INTEGER 5 to FLOAT 5.0 ends in this
    // branch: the value is swapped but no event is fired.
    if (sortOf(value) == sortOf(v)) {
        // The same value (5 and 5.0): nobody needs telling, but under a new code it takes
        // that code's form.
        if (oldType != type) value = std::move(v);
        return;
    }
    // Equal across two sorts, such as the text "5" replaced by the number 5: readers get a
    // different kind of value, so this counts as a change.
    rt::Dynamic old = std::move(value);
    value = std::move(v);
    fireUpdate(old);
}

// ---- getters ----

rt::Dynamic Data::getInt() {
    // Null under the right code reads as 0, while any other code gives null. Nothing is converted
    // between codes, so an entry set by setFloat gives null here even when it holds 5.0.
    return type_ == INTEGER ? rt::Dynamic(intOf(value)) : rt::Dynamic();
}

rt::Dynamic Data::getFloat() {
    return type_ == FLOAT ? rt::Dynamic(numberOf(value)) : rt::Dynamic();
}

rt::Dynamic Data::getDouble() {
    return type_ == DOUBLE ? rt::Dynamic(numberOf(value)) : rt::Dynamic();
}

rt::String Data::getString() {
    return type_ == STRING ? stringOf(value) : rt::String();
}

rt::Dynamic Data::getBool() {
    return type_ == BOOLEAN ? rt::Dynamic(boolOf(value)) : rt::Dynamic();
}

rt::Ref<Bytes> Data::getBytes() {
    return type_ == BYTES ? objectOf<Bytes>(value) : nullptr;
}

rt::Ref<Storage> Data::getObject() {
    return type_ == OBJECT ? objectOf<Storage>(value) : nullptr;
}

rt::Dynamic Data::getArray() {
    return isRecordArrayCode(type_) ? value : rt::Dynamic();
}

// Keeps what an OBJECT entry already holds, unlike setObject, which puts in a new record at each
// call. Under any other code the old value is given up for an empty record.
rt::Ref<Storage> Data::forceObject() {
    if (type_ == OBJECT) return objectOf<Storage>(value);
    auto record = rt::make<Storage>();
    // The code changes before the value is set, so whatever reacts to the new value already finds
    // OBJECT.
    type_ = OBJECT;
    Mutable::set(rt::Dynamic(record));
    return record;
}

// ---- setters ----

void Data::setInt(const rt::Dynamic& v) {
    store(INTEGER, rt::Dynamic(rt::toInt(v)));
}

void Data::setFloat(const rt::Dynamic& v) {
    store(FLOAT, rt::Dynamic(rt::toNumber(v)));
}

void Data::setDouble(const rt::Dynamic& v) {
    store(DOUBLE, rt::Dynamic(rt::toNumber(v)));
}

void Data::setString(const rt::Dynamic& v) {
    // Null stays null instead of being turned into a text.
    store(STRING, v.isNull() || v.isString() ? v : rt::Dynamic(rt::toText(v)));
}

void Data::setBool(const rt::Dynamic& v) {
    // Only a bool or a non-zero number can give true. Null, objects and texts give false, even the
    // text "true".
    const bool b = v.isBool() ? v.asBool() : (v.isNumber() && v.asNumber() != 0);
    store(BOOLEAN, rt::Dynamic(b));
}

void Data::setBytes(const rt::Dynamic& v) {
    // Anything other than a Bytes object is stored as null under BYTES, and getBytes then returns
    // null.
    store(BYTES, v.as<Bytes>() ? v : rt::Dynamic());
}

rt::Ref<Storage> Data::setObject() {
    auto record = rt::make<Storage>();
    store(OBJECT, rt::Dynamic(record));
    return record;
}

void Data::setArray(int32_t elementCode, const rt::Dynamic& array) {
    store(rt::wrapAdd(ARRAY, elementCode), array);
}

void Data::deleteData() {
    store(UNKNOWN, rt::Dynamic());
}

// Counts up an INTEGER entry and returns the new total. An UNKNOWN entry starts at n, while any
// other code is left alone and gives 0. The sum wraps: 2147483647 plus 1 becomes -2147483648.
int32_t Data::addInt(int32_t n) {
    if (type_ == UNKNOWN) {
        store(INTEGER, rt::Dynamic(n));
        return n;
    }
    if (type_ != INTEGER) return 0;
    const int32_t sum = rt::wrapAdd(intOf(value), n);
    store(INTEGER, rt::Dynamic(sum));
    return sum;
}

// Follows the rules of addInt for FLOAT, so a DOUBLE entry is left alone and gives 0 as well. The
// sum is kept in double precision and is rounded to single only when written.
double Data::addFloat(double n) {
    if (type_ == UNKNOWN) {
        store(FLOAT, rt::Dynamic(n));
        return n;
    }
    if (type_ != FLOAT) return 0;
    const double sum = numberOf(value) + n;
    store(FLOAT, rt::Dynamic(sum));
    return sum;
}

// ---- copies and comparison ----

void Data::copy(Data* other) {
    rt::checkNotNull(other);
    const int32_t type = other->type_;
    // The copy is complete before store runs, so an error raised by makeCopy leaves this entry as
    // it was.
    store(type, makeCopy(type, other->value));
}

// Copies by code, not by what the value turns out to be. Arrays, byte buffers and records are made
// anew, and null under one of those codes is the null-reference error.
rt::Dynamic Data::makeCopy(int32_t type, const rt::Dynamic& value) {
    if (isRecordArrayCode(type)) {
        auto* source = requiredOf<rt::ArrayBase>(value);
        std::vector<rt::Dynamic> items;
        items.reserve(static_cast<size_t>(source->length()));
        // Taking ARRAY off the code gives the code of the elements. If that is an array code too,
        // the call goes one level deeper.
        for (int32_t i = 0; i < source->length(); ++i) items.push_back(makeCopy(type - ARRAY, source->get(i)));
        return rt::Dynamic(rt::makeArray(std::move(items)));
    }
    if (type == BYTES) return rt::Dynamic(rt::make<Bytes>(requiredOf<Bytes>(value)->data));
    if (type == OBJECT) {
        auto record = rt::make<Storage>();
        record->copy(requiredOf<Storage>(value), true);
        return rt::Dynamic(record);
    }
    // The other codes hand back the value itself, which is enough for numbers, bools and texts.
    return value;
}

bool Data::is(Data* other) {
    rt::checkNotNull(other);
    // Codes from BYTES upwards never count as equal, so an OBJECT entry is not equal even to
    // itself. Below that, both the code and the value must agree: INTEGER 5 and FLOAT 5.0 differ.
    return type_ == other->type_ && type_ < BYTES && rt::dynamicEquals(value, other->value);
}

// ---- views ----

rt::Dynamic Data::asDynamic() {
    // Only records are converted, alone or in an array of records. Everything else is returned as
    // stored, so an array of numbers obtained here is the entry's own and changes to it fire no
    // event.
    if (type_ == OBJECT) return rt::Dynamic(requiredOf<Storage>(value)->asDynamic());
    if (type_ == ARRAY + OBJECT) {
        auto* records = requiredOf<rt::ArrayBase>(value);
        std::vector<rt::Dynamic> items;
        for (int32_t i = 0; i < records->length(); ++i)
            items.push_back(rt::Dynamic(requiredOf<Storage>(records->get(i))->asDynamic()));
        return rt::Dynamic(rt::makeArray(std::move(items)));
    }
    return value;
}

rt::String Data::toString() {
    return rt::toText(asDynamic());
}

// ---- bytes ----

void Data::write(BytesOutput* output) {
    rt::checkNotNull(output);
    // The code comes first, then either one payload or a UInt16 count and the payloads of the
    // elements, which carry no codes of their own. An INTEGER array of 1 and 2 takes 1 + 2 + 8 =
    // 11 bytes. An error on the way leaves the bytes written so far in the output.
    output->writeByte(type_);
    if (!isRecordArrayCode(type_)) {
        write_(output, type_, value);
        return;
    }
    // Held: writing an element may run a text conversion that rewrites the entry by name.
    const rt::Dynamic array = value;
    auto* items = requiredOf<rt::ArrayBase>(array);
    // The count has two bytes, so an array of more than 65535 elements raises "Overflow" here.
    output->writeUInt16(items->length());
    for (int32_t i = 0; i < items->length(); ++i) write_(output, type_ - ARRAY, items->get(i));
}

void Data::write_(BytesOutput* output, int32_t type, const rt::Dynamic& value) {
    rt::checkNotNull(output);
    switch (type) {
    case INTEGER: output->writeInt32(intOf(value)); break;
    case FLOAT: output->writeFloat(numberOf(value)); break;
    case DOUBLE: output->writeDouble(numberOf(value)); break;
    case STRING: UTFUtils::writeUTF(output, stringOf(value)); break;
    case BOOLEAN: output->writeByte(boolOf(value) ? 1 : 0); break;
    case BYTES: {
        const Bytes* bytes = requiredOf<Bytes>(value);
        // The size is compared as a size_t, before it is narrowed to the int32_t that writeUInt24
        // takes. The longest run is 16777215 bytes.
        if (bytes->data.size() > 0xFFFFFF) rt::throwError("Overflow");
        output->writeUInt24(bytes->get_length());
        output->writeFullBytes(bytes, 0, bytes->get_length());
        break;
    }
    case OBJECT: requiredOf<Storage>(value)->write(output); break;
    default: break;  // the codes without a payload
    }
}

void Data::read(BytesInput* input) {
    rt::checkNotNull(input);
    const int32_t type = input->readByte();
    // The code is given only with a complete payload: an entry cut short stays empty
    // rather than holding a code whose value is missing, which no writer accepts.
    if (!isRecordArrayCode(type)) {
        // read_ finishes before store is entered, so listeners hear of a complete value, and one
        // read fires at most one event from this entry.
        store(type, read_(input, type));
        return;
    }
    const int32_t count = input->readUInt16();
    std::vector<rt::Dynamic> items;
    // Every element takes at least one byte: a forged count reserves no more than the bytes
    // left can fill, so nested arrays cut short cost their bytes, not their counts.
    items.reserve(std::min(static_cast<size_t>(count), input->remaining()));
    for (int32_t i = 0; i < count; ++i) items.push_back(read_(input, type - ARRAY));
    store(type, rt::Dynamic(rt::makeArray(std::move(items))));
}

rt::Dynamic Data::read_(BytesInput* input, int32_t type) {
    rt::checkNotNull(input);
    switch (type) {
    case INTEGER: return rt::Dynamic(input->readInt32());
    case FLOAT: return rt::Dynamic(input->readFloat());
    case DOUBLE: return rt::Dynamic(input->readDouble());
    case STRING: return rt::Dynamic(UTFUtils::readUTF(input));
    // Any non-zero byte reads as true, though write_ puts only 0 or 1.
    case BOOLEAN: return rt::Dynamic(input->readByte() != 0);
    case BYTES: {
        const int32_t n = input->readUInt24();
        // Checked before the buffer is made: a forged count must not cost its size.
        if (input->remaining() < static_cast<size_t>(n)) rt::throwError("Eof");
        // The buffer gets its full size first, because readFullBytes fills existing room and
        // refuses a range outside it.
        auto bytes = rt::make<Bytes>(std::vector<uint8_t>(static_cast<size_t>(n)));
        input->readFullBytes(bytes.get(), 0, n);
        return rt::Dynamic(bytes);
    }
    case OBJECT: {
        auto record = rt::make<Storage>();
        record->read(input);
        return rt::Dynamic(record);
    }
    // Consumes nothing, in step with write_, which writes nothing for a code without a payload.
    // Were the two to differ, every later entry in the input would be read from the wrong place.
    default: return rt::Dynamic();
    }
}

void Data::reflect(rt::ClassBuilder<Data>& c) {
    // Script names differ from the C++ ones in places: delete is a C++ keyword, so deleteData
    // stands behind it, and type_, write_ and read_ appear as __type, __write and __read.
    c.name("com.brellwick.quonda.common.Data")
        .parent<mutable_::Mutable>()
        .ctor<rt::String, int32_t, rt::Dynamic>()
        .field("id", &Data::id)
        .field("__type", &Data::type_)
        .staticFieldReadOnly("UNKNOWN", &Data::UNKNOWN)
        .staticFieldReadOnly("INTEGER", &Data::INTEGER)
        .staticFieldReadOnly("FLOAT", &Data::FLOAT)
        .staticFieldReadOnly("STRING", &Data::STRING)
        .staticFieldReadOnly("BOOLEAN", &Data::BOOLEAN)
        .staticFieldReadOnly("BYTES", &Data::BYTES)
        .staticFieldReadOnly("OBJECT", &Data::OBJECT)
        .staticFieldReadOnly("ARRAY", &Data::ARRAY)
        .staticFieldReadOnly("DOUBLE", &Data::DOUBLE)
        .method("isInt", &Data::isInt)
        .method("isFloat", &Data::isFloat)
        .method("isDouble", &Data::isDouble)
        .method("isString", &Data::isString)
        .method("isBool", &Data::isBool)
        .method("isBytes", &Data::isBytes)
        .method("isObject", &Data::isObject)
        .method("isArray", &Data::isArray)
        .method("hasData", &Data::hasData)
        .method("getInt", &Data::getInt)
        .method("getFloat", &Data::getFloat)
        .method("getDouble", &Data::getDouble)
        .method("getString", &Data::getString)
        .method("getBool", &Data::getBool)
        .method("getBytes", &Data::getBytes)
        .method("getObject", &Data::getObject)
        .method("forceObject", &Data::forceObject)
        .method("getArray", &Data::getArray)
        .method("setInt", &Data::setInt)
        .method("addInt", &Data::addInt)
        .method("setFloat", &Data::setFloat)
        .method("addFloat", &Data::addFloat)
        .method("setDouble", &Data::setDouble)
        .method("setString", &Data::setString)
        .method("setBool", &Data::setBool)
        .method("setBytes", &Data::setBytes)
        .method("setObject", &Data::setObject)
        .method("setArray", &Data::setArray)
        .method("delete", &Data::deleteData)
        .method("copy", &Data::copy)
        .method("is", &Data::is)
        .method("asDynamic", &Data::asDynamic)
        .method("toString", &Data::toString)
        .method("write", &Data::write)
        .method("read", &Data::read)
        .staticMethod("empty", &Data::empty)
        .staticMethod("makeCopy", &Data::makeCopy)
        .staticMethod("__write", &Data::write_)
        .staticMethod("__read", &Data::read_);
}

}  // namespace quonda::common
