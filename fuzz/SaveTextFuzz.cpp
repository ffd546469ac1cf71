// An exported save's text (one line of Base64) through the game root's decoder: any text
// decodes or is refused without crashing, never to more bytes than its digits carry, and
// the bytes it gives encode to a text that decodes to the same bytes.

#include <string>

#include "FuzzTarget.h"
#include "game/Main.h"

QUONDA_FUZZ_TARGET(savetext) {
    quonda::fuzz::setUpEngine();
    const rt::String text(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<uint8_t> bytes;
    try {
        bytes = game::Main::decodeSave(text);
    } catch (...) {
        return;  // not a save text: refused
    }
    if (bytes.size() > size / 4 * 3 + 3) quonda::fuzz::invariantBroken("savetext", "more bytes than the text holds");
    const rt::String encoded = game::Main::encodeSave(bytes);
    std::vector<uint8_t> again;
    try {
        again = game::Main::decodeSave(encoded);
    } catch (...) {
        quonda::fuzz::invariantBroken("savetext", "an encoded save is refused");
    }
    if (again != bytes) quonda::fuzz::invariantBroken("savetext", "bytes changed through encode and decode");
    if (game::Main::encodeSave(again) != encoded)
        quonda::fuzz::invariantBroken("savetext", "an encoded save encodes differently");
}
