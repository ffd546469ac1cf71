/*
 * Checks how input keys and the tables binding them to actions are compared, named, drawn and
 * turned into bytes. The helpers saved() and append() build the two sides of the byte comparisons:
 * what the code writes and what the record should hold. The key tests go from payload and hash to
 * loading and glyph cells. The table tests then rely on those payloads, since a table record
 * embeds each key's bytes after its action and kind. Several tests put two tables in one stream,
 * because a table has no length and is found only by where the previous one ended.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <SDL2/SDL_scancode.h>

#include "ControlsFixture.h"
#include "platform/SdlKeyCodes.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Lang.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControllerKey.h"
#include "quonda/controls/MouseKey.h"
#include "runtime/ScriptException.h"

namespace quonda::controls::test {

namespace {

using Bytes = std::vector<uint8_t>;

Bytes saved(Key& key) {
    common::BytesOutput out;
    key.save(out);
    return out.getBytes();
}

Bytes saved(ControlSettings& t) {
    common::BytesOutput out;
    t.save(out);
    return out.getBytes();
}

// Appends a string as the records hold it: a two-byte length, low byte first, then the characters
// without a terminator. The high byte is fixed at 0, so the text may have at most 255 bytes.
// "select" becomes 06 00 followed by its six letters.
void append(Bytes& b, std::string_view text) {
    b.push_back(uint8_t(text.size()));
    b.push_back(0);
    b.insert(b.end(), text.begin(), text.end());
}

// The message of the script error a call raises, or "" when it raises none.
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (...) {
        // The error value is read inside the handler, while the exception is still the current
        // one. An error with an empty message would look like no error here, so the checks against
        // "" need a message as well as a failure.
        return rt::toText(rt::currentErrorValue()).str();
    }
    return "";
}

}  // namespace

using KeysTest = ControlsFixture;
using TableTest = ControlsFixture;

TEST_F(KeysTest, PayloadsHashesAndIdentity) {
    struct Case {
        rt::Ref<AbstractKey> key;
        Bytes bytes;
        int32_t hash;
    };
    // Key code 0 and no code both become -1, saved as FF FF. Code 40000 is above 32767, the
    // largest signed 16-bit value, and is written as zero while its hash keeps the full number. An
    // axis packs its direction into the low bit: axis 3 gives 3 * 2 + 1 = 7 when positive and 6
    // when negative. Its hash is 100 + 3 either way.
    const Case cases[] = {
        {rt::make<KeyboardKey>(), {0xFF, 0xFF}, -1},
        {rt::make<KeyboardKey>(0), {0xFF, 0xFF}, -1},
        {rt::make<KeyboardKey>(32), {0x20, 0x00}, 32},
        {rt::make<KeyboardKey>(40000), {0x00, 0x00}, 40000},
        {rt::make<MouseKey>(2), {0x02}, 2},
        {rt::make<ControllerKey>(13), {0x0D}, 13},
        {rt::make<AxisKey>(3, true), {0x07}, 103},
        {rt::make<AxisKey>(3, false), {0x06}, 103},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saved(*c.key), c.bytes) << c.key->hashCode();
        EXPECT_EQ(c.key->hashCode(), c.hash);
    }
    // Same payload, same key; equal hashes across kinds never match.
    EXPECT_TRUE(rt::make<AxisKey>(3, true)->equals(rt::Dynamic(rt::make<AxisKey>(3, true))));
    // Both hash to 103, so only the direction bit in the payload, 7 against 6, tells them apart.
    EXPECT_FALSE(rt::make<AxisKey>(3, true)->equals(rt::Dynamic(rt::make<AxisKey>(3, false))));
    EXPECT_FALSE(rt::make<MouseKey>(1)->equals(rt::Dynamic(rt::make<ControllerKey>(1))));
    // Keyboard code 103 and axis 3 share the hash 103, which makes this pair the one that shows
    // the kind of key is compared too.
    EXPECT_FALSE(rt::make<KeyboardKey>(103)->equals(rt::Dynamic(rt::make<AxisKey>(3, false))));
    EXPECT_FALSE(rt::make<KeyboardKey>(5)->equals(rt::Dynamic()));
    EXPECT_TRUE(rt::make<KeyboardKey>()->equals(kb(0)));
}

TEST_F(KeysTest, KeyNamesAndSharedLayoutKeys) {
    const std::pair<int32_t, const char*> names[] = {
        {65, "KEY_A"},    {90, "KEY_Z"},  {48, "KEY_0"},  {105, "NUMPAD_9"}, {123, "F12"},
        {8, "BACKSPACE"}, {173, "MINUS"}, {222, "QUOTE"}, {59, "SEMICOLON"}, {186, "??"},
        {7, "??"},        {223, "??"},    {-5, "??"},     {100000, "??"}};
    for (const auto& [code, name] : names) EXPECT_EQ(KeyboardKey::getKeyName(code).view(), name) << code;

    auto a = rt::make<KeyboardKey>(65), b = rt::make<KeyboardKey>(65);
    EXPECT_FALSE(a->mutable_.isNull());
    // Two separate keys with the same code point to one layout object, so a change made through
    // one of them shows in the other.
    EXPECT_EQ(a->mutable_.asObject(), b->mutable_.asObject());
    EXPECT_TRUE(rt::make<KeyboardKey>()->mutable_.isNull());
}

// The keys of the main block that type no letter count by position and have a name the
// layouts describe.
TEST_F(KeysTest, ThePlatformsPunctuationKeysHaveNames) {
    for (SDL_Scancode at : {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_EQUALS, SDL_SCANCODE_MINUS, SDL_SCANCODE_COMMA,
                            SDL_SCANCODE_PERIOD, SDL_SCANCODE_SLASH, SDL_SCANCODE_GRAVE, SDL_SCANCODE_LEFTBRACKET,
                            SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_APOSTROPHE,
                            SDL_SCANCODE_1}) {
        // The key code passed is 0, which leaves the scancode as the only thing that can tell
        // these keys apart.
        const int code = platform::SdlKeyCodes::toKeyCode(0, at);
        EXPECT_NE(KeyboardKey::getKeyName(code).view(), "??") << at << " gives " << code;
    }
}

TEST_F(KeysTest, LoadingSetsTheWholePayload) {
    // -1 read back has the "??" layout key, where the constructed -1 key has none.
    common::BytesInput minusOne({0xFF, 0xFF});
    // The key starts as 5 so that loading has to replace both the code and the layout object that
    // came with it.
    auto k = rt::make<KeyboardKey>(5);
    k->load(minusOne);
    EXPECT_EQ(k->key, -1);
    EXPECT_EQ(k->mutable_.asObject(), common::Lang::getKeyByName(rt::String("??")).asObject());

    common::BytesInput seven({0x07});
    // Starts as axis 0, negative, so that axis, sign and direction all have to change. The byte 7
    // splits into 7 / 2 = 3 for the axis and a low bit of 1 for positive.
    auto axis = rt::make<AxisKey>(0, false);
    axis->load(seven);
    EXPECT_EQ(axis->axis, 3);
    EXPECT_TRUE(axis->positive);
    EXPECT_EQ(axis->dir, 2);

    common::BytesInput button({0x0C});
    auto pad = rt::make<ControllerKey>(0);
    pad->load(button);
    EXPECT_EQ(std::make_pair(pad->key_x, pad->key_y), std::make_pair(2, 2));

    common::BytesInput empty(Bytes{});
    EXPECT_NE(errorOf([&] { rt::make<MouseKey>(0)->load(empty); }), "");
}

TEST_F(KeysTest, GlyphCellsAndArrows) {
    struct Case {
        rt::Ref<AbstractKey> key;
        int32_t x, y, dir;
    };
    // Cell (3, 0) is the fallback for buttons and axes without a glyph of their own, such as
    // button 99, button -1 and axis 9. For axes, dir is 1 or -1 on axes 0 and 2, and 2 or -2 on
    // axis 1, with the sign following the direction. Axes 4 and 5 have a cell but no arrow, so dir
    // stays 0.
    const Case cases[] = {
        {rt::make<ControllerKey>(0), 0, 1, 0},   {rt::make<ControllerKey>(6), 3, 0, 0},
        {rt::make<ControllerKey>(7), 3, 0, 0},   {rt::make<ControllerKey>(99), 3, 0, 0},
        {rt::make<ControllerKey>(-1), 3, 0, 0},  {rt::make<ControllerKey>(9), 1, 4, 0},
        {rt::make<ControllerKey>(15), 1, 2, 0},  {rt::make<AxisKey>(1, false), 3, 2, -2},
        {rt::make<AxisKey>(1, true), 3, 2, 2},   {rt::make<AxisKey>(0, true), 3, 2, 1},
        {rt::make<AxisKey>(2, false), 4, 2, -1}, {rt::make<AxisKey>(4, true), 2, 3, 0},
        {rt::make<AxisKey>(5, true), 3, 3, 0},   {rt::make<AxisKey>(9, true), 3, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key->getKeyX(), c.x) << c.key->hashCode();
        EXPECT_EQ(c.key->getKeyY(), c.y) << c.key->hashCode();
        // Only axis keys have dir, so the 0 in the controller rows is a filler that is not
        // compared.
        if (auto* axis = dynamic_cast<AxisKey*>(c.key.get())) {
            EXPECT_EQ(axis->dir, c.dir) << axis->axis;
        }
    }
}

TEST_F(TableTest, SetKeyKeepsOneKeyPerActionAndOneActionPerKey) {
    auto t = rt::make<ControlSettings>();
    t->setKey(rt::Dynamic("select"), kb(65));
    t->setKey(rt::Dynamic("select"), kb(66));
    EXPECT_TRUE(t->getValue(kb(65)).isNull());
    EXPECT_EQ(rt::toText(t->getValue(kb(66))).view(), "select");

    // Key 66 still belongs to "select" here. Binding it to "cancel" has to take it away from
    // "select", which is left without a key.
    t->setKey(rt::Dynamic("cancel"), kb(66));
    EXPECT_EQ(rt::toText(t->getValue(kb(66))).view(), "cancel");
    EXPECT_TRUE(t->getKey(rt::Dynamic("select")).isNull());

    t->setKey(rt::Dynamic("jump"), rt::Dynamic());  // unbound action, null key: no change
    // A null key removes the binding the action had.
    t->setKey(rt::Dynamic("cancel"), rt::Dynamic());
    EXPECT_TRUE(t->getValue(kb(66)).isNull());

    // A copy is independent of its source.
    t->setKey(rt::Dynamic("up"), kb(87));
    auto copy = t->clone();
    t->clear();
    EXPECT_EQ(rt::toText(copy->getValue(kb(87))).view(), "up");
    EXPECT_TRUE(t->getValue(kb(87)).isNull());
}

TEST_F(TableTest, RecordBytes) {
    auto keyboard = table({{"select", kb(32)}});
    auto pad = table({{"select", rt::Dynamic(rt::make<ControllerKey>(0))}});
    Bytes expected;
    append(expected, "select");
    append(expected, "com.brellwick.quonda.controls.KeyboardKey");
    // The first two bytes are key code 32, the last two are the zero length of an empty string,
    // which ends the table.
    expected.insert(expected.end(), {0x20, 0x00, 0x00, 0x00});
    append(expected, "select");
    append(expected, "com.brellwick.quonda.controls.ControllerKey");
    // A controller button takes one byte, so here a single payload byte comes before the two-byte
    // end marker.
    expected.insert(expected.end(), {0x00, 0x00, 0x00});
    Bytes record = saved(*keyboard);
    const Bytes second = saved(*pad);
    record.insert(record.end(), second.begin(), second.end());
    EXPECT_EQ(record, expected);

    // Both tables read back from one stream, equal to what was written.
    common::BytesInput in(record);
    auto k2 = rt::make<ControlSettings>(), p2 = rt::make<ControlSettings>();
    k2->load(in);
    p2->load(in);
    EXPECT_EQ(saved(*k2), saved(*keyboard));
    EXPECT_EQ(saved(*p2), saved(*pad));
    // Nothing is left over, so each load stopped right behind its own end marker. A load that read
    // further would have taken bytes from the second table.
    EXPECT_EQ(in.remaining(), 0u);
}

TEST_F(TableTest, RecordReading) {
    // Builds one binding without the end marker, which lets the cases below add, vary or leave out
    // the ending.
    const auto entry = [](std::string_view action, std::string_view kind, Bytes payload) {
        Bytes b;
        append(b, action);
        append(b, kind);
        b.insert(b.end(), payload.begin(), payload.end());
        return b;
    };
    const std::string kbKind = "com.brellwick.quonda.controls.KeyboardKey";
    const auto loaded = [](Bytes bytes, rt::Ref<ControlSettings> into = nullptr) {
        if (!into) into = rt::make<ControlSettings>();
        common::BytesInput in(std::move(bytes));
        into->load(in);
        return into;
    };

    // A null string ends a table as the empty one does.
    Bytes nullEnd = entry("up", kbKind, {38, 0});
    // A length of FF FF stands for a null string, as opposed to the zero length of an empty one.
    nullEnd.insert(nullEnd.end(), {0xFF, 0xFF});
    EXPECT_EQ(rt::toText(loaded(nullEnd)->getValue(kb(38))).view(), "up");

    // Equal keys: the later action; two keys for one action: both stay.
    Bytes twice = entry("up", kbKind, {38, 0});
    // The stream now binds up to 38, then down to 38, then down to 40. Unlike setKey, loading does
    // not drop the first key of "down" when the second one arrives.
    for (const Bytes& more : {entry("down", kbKind, {38, 0}), entry("down", kbKind, {40, 0})})
        twice.insert(twice.end(), more.begin(), more.end());
    twice.insert(twice.end(), {0, 0});
    auto t = loaded(twice);
    EXPECT_EQ(rt::toText(t->getValue(kb(38))).view(), "down");
    EXPECT_EQ(rt::toText(t->getValue(kb(40))).view(), "down");
    EXPECT_FALSE(t->getKey(rt::Dynamic("down")).isNull());

    // Loading adds to what the table holds.
    auto kept = loaded(nullEnd, table({{"select", kb(32)}}));
    EXPECT_EQ(rt::toText(kept->getValue(kb(32))).view(), "select");

    // Failures: empty, unknown kind, cut short.
    EXPECT_EQ(errorOf([&] { loaded({0, 0}); }), "Empty settings!");
    EXPECT_EQ(errorOf([&] { loaded({0xFF, 0xFF}); }), "Empty settings!");
    // An empty table saves as the bare end marker, which is just what load refuses above. An empty
    // table therefore cannot make the round trip.
    EXPECT_EQ(saved(*rt::make<ControlSettings>()), (Bytes{0, 0}));
    // Apart from the last letter of the kind, this record is complete, payload and end marker
    // included, so only the unknown kind can make it fail.
    EXPECT_NE(errorOf([&] { loaded(entry("up", "com.brellwick.quonda.controls.KeyboardKee", {38, 0, 0, 0})); }), "");
    Bytes nullKind;
    append(nullKind, "up");
    nullKind.insert(nullKind.end(), {0xFF, 0xFF, 38, 0, 0, 0});
    EXPECT_NE(errorOf([&] { loaded(nullKind); }), "");
    EXPECT_NE(errorOf([&] { loaded(entry("up", kbKind, {38})); }), "");
    // The length promises five characters and only one follows.
    EXPECT_NE(errorOf([&] { loaded({5, 0, 'u'}); }), "");
}

// A binding under an empty name would write the end marker in the middle of the record.
TEST_F(TableTest, BindingsWithoutANameAreNotWritten) {
    auto t = table({{"", kb(65)}, {"up", kb(87)}});
    auto pad = table({{"select", rt::Dynamic(rt::make<ControllerKey>(0))}});
    // If the unnamed binding were written, its zero length would end the first table early and the
    // second load would start in the middle of the first record. The second table is there to show
    // that shift.
    Bytes record = saved(*t);
    const Bytes second = saved(*pad);
    record.insert(record.end(), second.begin(), second.end());
    common::BytesInput in(record);
    auto k2 = rt::make<ControlSettings>(), p2 = rt::make<ControlSettings>();
    k2->load(in);
    p2->load(in);
    EXPECT_EQ(rt::toText(k2->getValue(kb(87))).view(), "up");
    EXPECT_TRUE(k2->getValue(kb(65)).isNull());
    EXPECT_EQ(rt::toText(p2->getValue(rt::Dynamic(rt::make<ControllerKey>(0)))).view(), "select");
}

}  // namespace quonda::controls::test
