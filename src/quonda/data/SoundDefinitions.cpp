/*
 * Forwards sound, volume and music requests to the installed Hooks table, testing each pointer
 * before the call, so a missing hook turns that one request into a no-op or a null answer.
 */
#include "quonda/data/SoundDefinitions.h"

#include "platform/Xml.h"
#include "quonda/eventscript/IXml.h"

namespace quonda::data {

using eventscript::IXml;

// Only getMusic is looked at: a table without it counts as not installed, though its other hooks
// still run.
bool SoundDefinitions::installed() {
    return hooks().getMusic != nullptr;
}

void SoundDefinitions::reset() {
    if (hooks().reset) hooks().reset();
}

void SoundDefinitions::loadVolume(const rt::Ref<platform::Xml>& element) {
    if (hooks().loadVolume) hooks().loadVolume(element);
}

void SoundDefinitions::loadSound(const rt::Ref<platform::Xml>& element, const rt::String& folder) {
    if (hooks().loadSound) hooks().loadSound(element, folder);
}

rt::Dynamic SoundDefinitions::getMusic(const rt::Dynamic& id) {
    return hooks().getMusic ? hooks().getMusic(id) : rt::Dynamic();
}

void SoundDefinitions::loadMusic(const rt::Ref<IXml>& view) {
    if (hooks().loadMusic) hooks().loadMusic(view);
}

const rt::ClassInfo* SoundDefinitions::musicClass() {
    return hooks().musicClass ? hooks().musicClass() : nullptr;
}

}  // namespace quonda::data
