/*
 * Gives each sound test a fresh application, cache and set of sound files, plus helpers that stand
 * in for time. Three clocks move independently: setTime sets the platform time that cooldowns
 * read, frame dispatches the enterFrame event that drives fades and checks for ended sounds, and
 * mix consumes audio so that channels advance. Loads finish only when pumped, through loadAll or
 * at the start of TearDown. Since the sound classes keep their state in statics, it is reset both
 * before and after a test.
 */
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Audio1.h"
#include "platform/AudioChannel.h"
#include "platform/FakeBackend.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "platform/Xml.h"
#include "quonda/Register.h"
#include "quonda/app/Application.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Register.h"
#include "quonda/common/Storage.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/display/Register.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/Register.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/sound/FadeMusic.h"
#include "quonda/sound/Music.h"
#include "quonda/sound/Register.h"
#include "quonda/sound/Sound.h"
#include "quonda/sound/SoundManager.h"
#include "runtime/ArrayObj.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Register.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/Register.h"
#include "support/AssetFolder.h"
#include "support/HeadlessApp.h"

namespace soundtest {

using platform::AudioChannel;
using quonda::sound::SoundManager;

// Opened as binary so that no byte is translated. A file that cannot be opened gives an empty
// string here, with no error of its own.
inline std::string toneBytes() {
    std::ifstream in(SOUND_TONE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An application over the fake platform (its clock set by the test), the audio mixed by
// hand, sound files in a data folder, the sound statics at their start values and the
// trace output captured.
class SoundFixture : public ::testing::Test {
protected:
    SoundFixture() : folder("sound") {}

    void SetUp() override {
        rt::registerRuntimeClasses();
        platform::registerClasses();
        script::registerClasses();
        quonda::registerClasses();
        quonda::event::registerClasses();
        quonda::common::mutable_::registerClasses();
        quonda::common::registerClasses();
        quonda::display::registerClasses();
        quonda::sound::registerClasses();
        // The window size is what tests rely on when they place objects, and the clock starts at
        // 10, from which the cooldown times are counted.
        testsupport::HeadlessApp::start(1280, 720, 10);
        app = rt::make<quonda::app::Application>();
        platform::Audio1::setDeviceEnabled(false);
        platform::Audio1::stopAll();
        quonda::common::Assets::reset();
        quonda::common::Assets::soundCache = rt::Dynamic(rt::make<rt::StringMap>());
        resetStatics();
        // The callback captures this, so TearDown has to take it out again before the fixture is
        // destroyed.
        quonda::common::TraceOutput::set(rt::makeFunction([this](rt::Args a) {
            traces.push_back(rt::toText(a.empty() ? rt::Dynamic() : a[0]).str());
            return rt::Dynamic();
        }));
        const std::string tone = toneBytes();
        for (const char* name : {"a", "b", "c", "v1", "v2", "v3", "m/x", "m/y", "m/z1", "m/z2", "m/z3"})
            folder.write(std::string("data/") + name + ".ogg", tone);
    }
    void TearDown() override {
        // Finishes pending loads first, while the application and the statics their callbacks use
        // still exist.
        testsupport::pumpLoads();
        platform::Audio1::stopAll();
        resetStatics();
        quonda::common::TraceOutput::set(rt::Dynamic());
        if (app) app->clear();
        app = nullptr;
        testsupport::HeadlessApp::stop();
        // Runs last, once the statics and app no longer hold their objects, so that these can be
        // collected.
        rt::Collector::collect();
    }
    static void resetStatics() {
        SoundManager::reset();
        quonda::sound::Sound::reset();
        quonda::sound::Music::reset();
        quonda::sound::Music::current = rt::Dynamic();
        // A switch still running is stopped before its instance is dropped.
        if (auto* f = quonda::sound::FadeMusic::running()) f->stop();
        quonda::sound::FadeMusic::instance = rt::Dynamic();
    }

    // Volumes at the defaults init writes (0.6 each, not muted).
    void initDefaults() { SoundManager::init(rt::Dynamic(rt::make<quonda::common::Storage>())); }

    // Loads the sounds asked for, then leaves them in the cache: later plays start at once.
    static void loadAll() { ASSERT_TRUE(testsupport::pumpLoads()); }

    // Seconds of output mixed, as the audio thread would.
    static void mix(double seconds) {
        std::vector<float> out(4096 * 2);
        // Mixes in blocks of at most 4096 frames, the size of the buffer with two samples a frame:
        // 0.6 s is 26460 frames, six full blocks and one of 1884.
        for (auto frames = static_cast<int64_t>(seconds * 44100); frames > 0; frames -= 4096)
            platform::Audio1::mix(out.data(), static_cast<int32_t>(std::min<int64_t>(frames, 4096)));
    }
    // The amount is the length of the frame in the units fades count in, so frame(30) moves a fade
    // as far as thirty plain frames. Neither the clock nor the audio advances.
    void frame(double amount = 1) {
        auto e = rt::make<quonda::event::FloatEvent>(rt::String("enterFrame"), amount);
        app->dispatchEvent(e.get());
    }
    static void setTime(double seconds) { platform::FakeBackend::current()->setTime(seconds); }

    // A callback that keeps what it receives.
    static rt::Dynamic into(std::vector<rt::Dynamic>& got) {
        // Holds the vector by reference, so it must outlive any load that can still answer. A call
        // without arguments is stored as null, which keeps the number of entries equal to the
        // number of calls.
        return rt::makeFunction(
            [&got](rt::Args a) {
                got.push_back(a.empty() ? rt::Dynamic() : a[0]);
                return rt::Dynamic();
            },
            1);
    }
    static AudioChannel* channel(const rt::Dynamic& d) { return d.as<AudioChannel>(); }
    // Builds a new array on each call, which matters because playBGM recognises the music already
    // playing by the array object and not by its paths.
    static rt::Ref<rt::ArrayObj> list(std::initializer_list<const char*> paths) {
        auto a = rt::makeArray();
        for (const char* p : paths) a->items.emplace_back(rt::String(p));
        return a;
    }
    // Returns strong references, so a test can still inspect a channel after the manager has let
    // go of it. The result is empty both when there is no music and while it is loading.
    static std::vector<rt::Ref<AudioChannel>> music() {
        std::vector<rt::Ref<AudioChannel>> out;
        if (auto* a = SoundManager::bgmc.as<rt::ArrayObj>())
            for (const rt::Dynamic& c : a->items) out.push_back(c.asRef<AudioChannel>());
        return out;
    }
    bool traced(const std::string& text) const {
        for (const std::string& t : traces)
            if (t == text) return true;
        return false;
    }
    // Parsing yields the document, so the element itself is its first child element.
    static rt::Ref<platform::Xml> element(const std::string& text) {
        return platform::Xml::parse(rt::String(text))->firstElement();
    }
    static rt::Ref<quonda::eventscript::IXml> view(const std::string& text, const char* folderPath = "data/") {
        return rt::make<quonda::eventscript::XmlPath>(element(text), rt::String(folderPath));
    }

    testsupport::AssetFolder folder;
    rt::Ref<quonda::app::Application> app;
    std::vector<std::string> traces;
};

}  // namespace soundtest
