/*
 * Represents one keyboard key as a bindable value and draws its glyph. setKey is the centre: it
 * turns the code into a layout name and fetches the matching observable entry from Lang, which
 * draw and getKeyX then read for the key's shape, label and arrow. Saving writes only the code,
 * and loading goes back through setKey, so the entry is looked up anew for the language data at
 * hand.
 */
#include "quonda/controls/KeyboardKey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Font.h"
#include "quonda/common/Key.h"
#include "quonda/common/Lang.h"
#include "quonda/common/MutableKey.h"
#include "quonda/common/MutableKeyText.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TextDisplayable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::controls {

namespace {

// Key code -> layout name, for the codes 8 to 222.
const std::array<const char*, 223>& keyNames() {
    // Built once, on first use. The array starts out all null, and codes without a name stay null,
    // which getKeyName must handle.
    static const std::array<const char*, 223> names = [] {
        std::array<const char*, 223> n{};
        static const char* const digits[] = {"KEY_0", "KEY_1", "KEY_2", "KEY_3", "KEY_4",
                                             "KEY_5", "KEY_6", "KEY_7", "KEY_8", "KEY_9"};
        static const char* const pad[] = {"NUMPAD_0", "NUMPAD_1", "NUMPAD_2", "NUMPAD_3", "NUMPAD_4",
                                          "NUMPAD_5", "NUMPAD_6", "NUMPAD_7", "NUMPAD_8", "NUMPAD_9"};
        static const char* const letters[] = {"KEY_A", "KEY_B", "KEY_C", "KEY_D", "KEY_E", "KEY_F", "KEY_G",
                                              "KEY_H", "KEY_I", "KEY_J", "KEY_K", "KEY_L", "KEY_M", "KEY_N",
                                              "KEY_O", "KEY_P", "KEY_Q", "KEY_R", "KEY_S", "KEY_T", "KEY_U",
                                              "KEY_V", "KEY_W", "KEY_X", "KEY_Y", "KEY_Z"};
        static const char* const fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
        // Each run starts at its first key code: letter index 22 lands on 65 + 22 = 87, "KEY_W".
        for (int i = 0; i < 10; ++i) n[48 + i] = digits[i];
        for (int i = 0; i < 26; ++i) n[65 + i] = letters[i];
        for (int i = 0; i < 10; ++i) n[96 + i] = pad[i];
        for (int i = 0; i < 12; ++i) n[112 + i] = fkeys[i];
        const std::pair<int, const char*> others[] = {
            {8, "BACKSPACE"},  {9, "TAB"},          {13, "ENTER"},         {16, "LSHIFT"},     {17, "LCTRL"},
            {18, "LALT"},      {20, "CAPS_LOCK"},   {27, "ESCAPE"},        {32, "SPACE"},      {33, "PAGE_UP"},
            {34, "PAGE_DOWN"}, {35, "END"},         {36, "HOME"},          {37, "LEFT"},       {38, "UP"},
            {39, "RIGHT"},     {40, "DOWN"},        {45, "INSERT"},        {46, "DELETE"},     {59, "SEMICOLON"},
            {61, "EQUALS"},    {144, "NUM_LOCK"},   {173, "MINUS"},        {188, "COMMA"},     {190, "PERIOD"},
            {191, "SLASH"},    {192, "BACK_QUOTE"}, {219, "LEFT_BRACKET"}, {220, "BACKSLASH"}, {221, "RIGHT_BRACKET"},
            {222, "QUOTE"}};
        for (const auto& [code, name] : others) n[size_t(code)] = name;
        return n;
    }();
    return names;
}

// The layout arrow's turn for an icon name; false when the icon draws no arrow.
bool arrowAngle(std::string_view icon, double& angle) {
    // Angles are turns from the upward arrow, in radians, with left positive and right negative.
    // An unknown icon leaves angle untouched.
    if (icon == "up_arrow")
        angle = 0;
    else if (icon == "down_arrow")
        angle = std::numbers::pi;
    else if (icon == "right_arrow")
        angle = -std::numbers::pi / 2;
    else if (icon == "left_arrow")
        angle = std::numbers::pi / 2;
    else
        return false;
    return true;
}

}  // namespace

int32_t KeyboardKey::COLOR = 0x333333;

KeyboardKey::KeyboardKey(int32_t code) {
    // Code 0, the default for scripts, skips the lookup and leaves the key without a layout entry;
    // draw needs one, so setKey or load has to come first.
    if (code > 0) setKey(code);
}

KeyboardKey::KeyboardKey(rt::EmptyInit) : key(0) {}

// Code and entry belong together. Writing the reflected key field directly would change what
// equals and save see while the glyph stays the old one.
void KeyboardKey::setKey(int32_t code) {
    key = code;
    mutable_ = common::Lang::getKeyByName(getKeyName(code));
}

rt::String KeyboardKey::getKeyName(int32_t code) {
    if (code < 0 || code >= 223) return rt::String("??");
    const char* name = keyNames()[size_t(code)];
    return rt::String(name ? name : "??");
}

rt::Dynamic KeyboardKey::layoutKey() {
    auto* m = mutable_.as<common::mutable_::Mutable>();
    return m ? m->get() : rt::Dynamic();
}

// Shifts the entry's type by one, so type 0 gives 1; a key without an entry gives 1 as well.
int32_t KeyboardKey::getKeyX() {
    auto* k = layoutKey().as<common::Key>();
    return k ? k->type + 1 : 1;
}

void KeyboardKey::draw(const rt::Dynamic& builder) {
    auto* layout = rt::checkNotNull(mutable_.as<common::MutableKey>());
    const rt::Dynamic entry = layout->get();
    auto* k = entry.as<common::Key>();
    if (!k) return;
    // A negative type means no key body: only the label and a possible arrow are added.
    if (k->type >= 0) AbstractKey::draw(builder);
    drawText(builder, rt::Dynamic(layout->getText()));
    double angle = 0;
    if (k->icon.isString() && arrowAngle(k->icon.stringView(), angle)) {
        if (angle == 0)
            drawKey(builder, 0, 0, 3, 4);
        else
            drawKeyExt(builder, 0, 0, 3, 4, false, angle);
    }
}

void KeyboardKey::drawText(const rt::Dynamic& builder, const rt::Dynamic& text) {
    if (text.isNull()) return;
    // The label is an observable text drawable.
    const auto label = rt::make<text::MutableTextDisplayable>(0.0, false, 1);
    const rt::Ref<text::TextDisplayable> inner = label->text;
    if (inner) inner->color = COLOR;
    // Half the key height, rounded to the nearest whole number, is the upper limit for the text
    // size.
    const double half = std::floor(getKeyH() * 0.5 + 0.5);
    const rt::Ref<common::Font> font = label->getFont();
    const double fontSize = font ? font->size : 0;
    const rt::Ref<common::mutable_::Mutable> observed = text.asRef<common::mutable_::Mutable>();
    // By name: a text not observable is a script's own, any object with get.
    const rt::Dynamic value = observed ? observed->get() : rt::callMethod(text, "get", rt::Args());
    const double w = rt::checkNotNull(font.get())->stringWidth(rt::argToString(value));
    double size = half;
    // Scales the font so the label fills at most about three quarters of the key's width. With key
    // width 40, font size 32 and a text 60 wide, 40 * 0.75 * 32 / 60 = 16; a key 24 high caps that
    // at 12. An empty label has width 0 and takes the other branch, avoiding the division.
    if (w > 0)
        size = std::min(std::floor(getKeyW() * 0.75 * fontSize / w + 0.5), half);
    else
        size = 0;
    // Starting half the text size above the origin centres the line vertically.
    if (inner && inner->placer) inner->placer->startY = -size * 0.5;
    if (inner) inner->size = size;
    label->setText(observed);
    // By name: a script may hand in its own builder.
    const rt::Dynamic shown(label);
    rt::callMethod(builder, "addDisplayable", rt::Args(&shown, 1));
}

void KeyboardKey::save(common::BytesOutput& output) {
    writeInt16(output, key <= 32767 ? key : 0);
}

void KeyboardKey::load(common::BytesInput& input) {
    setKey(readInt16(input));
}

bool KeyboardKey::equals(const rt::Dynamic& other) {
    // The cast yields null for a null value or another kind of key, so a mouse button never equals
    // a keyboard key with the same number.
    auto* k = other.as<KeyboardKey>();
    return k && k->key == key;
}

void KeyboardKey::reflect(rt::ClassBuilder<KeyboardKey>& c) {
    c.name(kClassName)
        .parent<AbstractKey>()
        .ctor<int32_t>({rt::Dynamic(0)})
        .field("key", &KeyboardKey::key)
        .field("mutable", &KeyboardKey::mutable_)
        .staticField("COLOR", &KeyboardKey::COLOR)
        .method("setKey", &KeyboardKey::setKey)
        .staticMethod("drawText", &KeyboardKey::drawText)
        .staticMethod("getKeyName", &KeyboardKey::getKeyName);
}

}  // namespace quonda::controls
