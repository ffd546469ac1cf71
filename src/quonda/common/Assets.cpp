/*
 * Loads data, text, images, sounds, fonts and keyboards for the application and counts the work in
 * units, so that a loader can compare requests with requests_complete. A plain load adds a unit,
 * starts the platform call and ends in finishLoad, which runs the callback and then counts the
 * unit finished. The cached variants keep a record per path, and callers of the same path share
 * it. A failed load reaches the callback as null, not as an error. The counters and maps are
 * static and used without locks, and the load functions begin with a main-thread check.
 */
#include "quonda/common/Assets.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/Assets.h"
#include "platform/Image.h"
#include "platform/MainThread.h"
#include "platform/Sound.h"
#include "platform/Xml.h"
#include "platform/internal/BytesBlob.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontData.h"
#include "quonda/common/ImageData.h"
#include "quonda/common/Keyboard.h"
#include "quonda/common/KeyboardData.h"
#include "quonda/common/SoundData.h"
#include "quonda/common/Thread.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/event/CriticalError.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/MapObj.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::common {

// Both totals only mean something compared with each other: work is pending while they differ.
// They wrap on overflow, which leaves a test for equality valid.
int32_t Assets::requests = 0;
int32_t Assets::requests_complete = 0;
// The Dynamic objects are allocated and never freed, so no destructor runs for them at exit, when
// the runtime they depend on may already be gone.
rt::Dynamic& Assets::onRequestComplete = *new rt::Dynamic();
// The maps are made when the class is registered at start-up (and by the first load that
// needs one), not during static initialisation, whose order between files is unknown.
rt::Dynamic& Assets::imageCache = *new rt::Dynamic();
rt::Dynamic& Assets::fontCache = *new rt::Dynamic();
rt::Dynamic& Assets::keyboardCache = *new rt::Dynamic();
rt::Dynamic& Assets::soundCache = *new rt::Dynamic();
rt::Dynamic& Assets::readableImages = *new rt::Dynamic();
rt::Dynamic& Assets::generateMipmaps = *new rt::Dynamic();

namespace {

// The map a static field holds; scripts may have replaced it with something else, which
// then counts as an empty map (and a cache is made anew).
rt::MapObj* mapIn(rt::Dynamic& field, bool create) {
    if (auto* m = field.as<rt::MapObj>()) return m;
    if (!create) return nullptr;
    field = rt::Dynamic(rt::make<rt::StringMap>());
    return field.as<rt::MapObj>();
}

// A flag counts only when it is the boolean true.
bool flagSet(rt::Dynamic& map, const rt::String& path) {
    rt::MapObj* m = mapIn(map, false);
    if (!m) return false;
    const rt::Dynamic v = m->mapGet(rt::Dynamic(path));
    return v.isBool() && v.asBool();
}

// An error raised by a caller's callback, reported once the load's unit is counted, so
// that loaders waiting on the counters still go on.
void reportLater(const std::exception_ptr& error) {
    // Rethrowing makes the stored exception the current one again, which currentErrorValue needs
    // in order to read it inside the catch block.
    if (!error) return;
    try {
        std::rethrow_exception(error);
    } catch (...) {
        event::CriticalError::raise(rt::currentErrorValue());
    }
}

// The end of an uncached load: the callback first, then the unit counts finished.
void finishLoad(const rt::Dynamic& fn, const rt::Dynamic& value) {
    // The order matters: a callback that starts another load raises requests before this unit is
    // counted. With 1 requested and 0 complete, a nested load makes it 2 and 0, then 2 and 1, so
    // the totals do not meet while work remains. The error is held back so that a raising callback
    // cannot leave the unit uncounted.
    std::exception_ptr error;
    try {
        rt::call(fn, {value});
    } catch (...) {
        error = std::current_exception();
    }
    Assets::reqComplete();
    reportLater(error);
}

// Makes the failure handler for a load: the platform's error value is dropped and the callback
// gets null. The unit still counts as finished, so a missing file does not hold up a loader that
// waits for the totals to match.
platform::Assets::Failed failWith(const rt::Dynamic& fn) {
    return [fn](const rt::Dynamic&) { finishLoad(fn, rt::Dynamic()); };
}

// The record stored under path in a cache, when it is of the expected kind.
template <class Record>
rt::Ref<Record> cachedRecord(rt::Dynamic& cache, const rt::String& path) {
    // An entry of another kind gives null here and so counts as a miss; the caller then stores a
    // new record over it.
    rt::MapObj* m = mapIn(cache, false);
    return m ? m->mapGet(rt::Dynamic(path)).asRef<Record>() : nullptr;
}

template <class Record>
void storeRecord(rt::Dynamic& cache, const rt::String& path, const rt::Ref<Record>& record) {
    mapIn(cache, true)->mapSet(rt::Dynamic(path), rt::Dynamic(record));
}

// The cached load shared by fonts, keyboards and sounds.
template <class Record>
void loadCached(rt::Dynamic& cache, int32_t units, const rt::String& path, const rt::Dynamic& fn) {
    // units is how much a fresh load of this kind adds to the counters, so a hit moves the totals
    // as far as a miss does in the end. A hit may find a record that is still loading; addComplete
    // then queues fn, although the units already count as finished.
    rt::Ref<Record> record = cachedRecord<Record>(cache, path);
    if (record) {
        Assets::cachedRequest(units);
    } else {
        record = rt::make<Record>(path);
        // Storing the record before waiting on it lets a second request for the same path join
        // this load instead of starting its own.
        storeRecord(cache, path, record);
    }
    record->addComplete(fn);
}

rt::Dynamic parsedFont(const rt::String& path, const rt::String& text) {
    rt::Ref<platform::Xml> root = Assets::getXmlFromText(path, text);
    return rt::Dynamic(rt::make<common::Font>(root, path));
}

// Whether the text file at path is too large to read: said in one line when it is.
bool refusedAsTooLarge(const rt::String& path) {
    const std::optional<std::filesystem::path> file = platform::Assets::resolve(std::string(path.view()));
    // A path that does not resolve is not refused here; the normal load goes on and reports the
    // failure in its own way.
    if (!file) return false;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(*file, ec);
    // The error code is tested first because file_size returns the largest uintmax_t value on
    // failure, which would otherwise pass for a huge file. A file of exactly MAX_TEXT_BYTES is
    // still read.
    if (ec || size <= Assets::MAX_TEXT_BYTES) return false;
    TraceOutput::trace(rt::Dynamic("WARNING: " + path.str() + " is not read: it holds " + std::to_string(size) +
                                   " bytes, more than the " + std::to_string(Assets::MAX_TEXT_BYTES) +
                                   " a text file may hold"),
                       TraceOutput::position("Assets.cpp", 0, "Assets", "loadText"));
    return true;
}

}  // namespace

void Assets::loadData(const rt::String& path, const rt::Dynamic& fn) {
    QUONDA_MAIN_THREAD();
    requests = rt::wrapAdd(requests, 1);
    platform::Assets::loadBlobFromPath(
        std::string(path.view()),
        [fn](rt::Ref<platform::internal::BytesBlob> blob) { finishLoad(fn, rt::Dynamic(blob)); }, failWith(fn));
}

// The unit is added before the size check, so a refused file goes through finishLoad like any
// other and keeps the counters balanced.
void Assets::loadText(const rt::String& path, const rt::Dynamic& fn) {
    QUONDA_MAIN_THREAD();
    requests = rt::wrapAdd(requests, 1);
    if (refusedAsTooLarge(path)) {
        // Answered later, as every load is.
        platform::MainThread::post([fn] { finishLoad(fn, rt::Dynamic()); });
        return;
    }
    platform::Assets::loadBlobFromPath(
        std::string(path.view()),
        [fn](rt::Ref<platform::internal::BytesBlob> blob) { finishLoad(fn, rt::Dynamic(blob->toString())); },
        failWith(fn));
}

void Assets::loadImage(const rt::String& path, const rt::Dynamic& fn) {
    QUONDA_MAIN_THREAD();
    requests = rt::wrapAdd(requests, 1);
    // Unlike the mipmap flag, this one is needed by the platform call itself, so setting it after
    // the load has begun has no effect on that load.
    const bool readable = flagSet(readableImages, path);
    platform::Assets::loadImageFromPath(
        std::string(path.view()), readable,
        [fn, path](rt::Ref<platform::Image> image) {
            // The flag is read when the image arrives: set meanwhile, it still counts.
            if (flagSet(generateMipmaps, path)) image->generateMipmaps(getLevels(image));
            finishLoad(fn, rt::Dynamic(image));
        },
        failWith(fn));
}

void Assets::loadSound(const rt::String& path, const rt::Dynamic& fn) {
    QUONDA_MAIN_THREAD();
    requests = rt::wrapAdd(requests, 1);
    platform::Assets::loadSoundFromPath(
        std::string(path.view()), [fn](rt::Ref<platform::Sound> sound) { finishLoad(fn, rt::Dynamic(sound)); },
        failWith(fn));
}

// Loads the description, then its page image, and calls fn with the font only when both are in.
// Two units are open at first, this one and the one loadText adds. If the description fails,
// finishLoad closes the font's unit, and loadText closes its own after this callback returns,
// giving 2 of 2.
void Assets::loadFont(const rt::String& path, const rt::Dynamic& fn) {
    QUONDA_MAIN_THREAD();
    // The font's own unit; it stands for the page image once the description is in.
    requests = rt::wrapAdd(requests, 1);
    loadText(path, rt::makeFunction(
                       [path, fn](rt::Args args) {
                           const rt::Dynamic text = args.empty() ? rt::Dynamic() : args[0];
                           rt::Dynamic font;
                           // A description that is not XML, or not a font, is a failed load.
                           if (text.isString()) {
                               try {
                                   font = parsedFont(path, text.asString());
                               } catch (...) {
                                   font = rt::Dynamic();
                               }
                           }
                           if (font.isNull()) {
                               finishLoad(fn, rt::Dynamic());
                               return rt::Dynamic();
                           }
                           // The page image request counts this unit again.
                           requests = rt::wrapSub(requests, 1);
                           // The unit handed back does not let the totals meet early, since the
                           // text's own unit is still open until this callback returns. Starting
                           // from 2 requested and 0 complete, the subtraction gives 1 and 0; a
                           // page image already cached makes it 2 and 1, and the end of the text
                           // load 2 and 2.
                           const rt::Dynamic kept = font;
                           loadImageCached(font.as<common::Font>()->file,
                                           rt::makeFunction(
                                               [fn, kept](rt::Args a) {
                                                   auto image =
                                                       (a.empty() ? rt::Dynamic() : a[0]).asRef<platform::Image>();
                                                   if (!image) {
                                                       // Plain calls to fn are enough from here on, because
                                                       // the font's unit was given back above; using
                                                       // finishLoad would count one unit too many. A font
                                                       // without its page image is a failed load.
                                                       rt::call(fn, {rt::Dynamic()});
                                                       return rt::Dynamic();
                                                   }
                                                   auto* f = kept.as<common::Font>();
                                                   f->userData = rt::Dynamic(image);
                                                   // The image comes from the shared image cache, so
                                                   // other users of the same file get these mipmaps as
                                                   // well.
                                                   if (f->smooth) image->generateMipmaps(getLevels(image));
                                                   rt::call(fn, {kept});
                                                   return rt::Dynamic();
                                               },
                                               1));
                           return rt::Dynamic();
                       },
                       1));
}

// Adds no unit of its own: the one from loadText covers the whole job, as parsing happens inside
// its callback.
void Assets::loadKeyboard(const rt::String& path, const rt::Dynamic& fn) {
    QUONDA_MAIN_THREAD();
    loadText(path, rt::makeFunction(
                       [path, fn](rt::Args args) {
                           const rt::Dynamic text = args.empty() ? rt::Dynamic() : args[0];
                           rt::Dynamic keyboard;
                           // A layout that is not XML, or whose keys cannot be read, is a failed load.
                           if (text.isString()) {
                               try {
                                   keyboard = rt::Dynamic(rt::make<Keyboard>(getXmlFromText(path, text.asString())));
                               } catch (...) {
                                   keyboard = rt::Dynamic();
                               }
                           }
                           // This call stays outside the try block, so an error raised by fn is
                           // not mistaken for a bad layout. It passes to the finishLoad of
                           // loadText, which counts the unit and then reports it.
                           rt::call(fn, {keyboard});
                           return rt::Dynamic();
                       },
                       1));
}

// The literal path "null" stands for no image: fn gets null before this function returns, and
// neither the counters nor the cache are touched.
void Assets::loadImageCached(const rt::String& path, const rt::Dynamic& fn) {
    if (path.view() == "null") {
        rt::call(fn, {rt::Dynamic()});
        return;
    }
    makeImageData(path, true)->addComplete(fn);
}

void Assets::loadFontCached(const rt::String& path, const rt::Dynamic& fn) {
    // Two units match what loadFont adds, one for the description and one for the page image.
    loadCached<FontData>(fontCache, 2, path, fn);
}

void Assets::loadKeyboardCached(const rt::String& path, const rt::Dynamic& fn) {
    loadCached<KeyboardData>(keyboardCache, 1, path, fn);
}

void Assets::loadSoundCached(const rt::String& path, const rt::Dynamic& fn) {
    loadCached<SoundData>(soundCache, 1, path, fn);
}

// The load flag is passed on only when a new record is made. For a path already in the cache it is
// ignored, and the existing record is returned in whatever state it is.
rt::Ref<ImageData> Assets::makeImageData(const rt::String& path, bool load) {
    if (rt::Ref<ImageData> record = cachedRecord<ImageData>(imageCache, path)) {
        cachedRequest(1);
        return record;
    }
    rt::Ref<ImageData> record = rt::make<ImageData>(path, load);
    storeRecord(imageCache, path, record);
    return record;
}

rt::Ref<platform::Xml> Assets::getXmlFromText(const rt::String& path, const rt::String& text) {
    rt::Ref<platform::Xml> doc = platform::Xml::parse(text);
    // The path travels with the document, so code that holds only the XML can tell which file it
    // came from. Errors raised here go to the caller; loadFont and loadKeyboard turn them into a
    // null result.
    doc->set_userData(rt::Dynamic(path));
    return doc->firstElement();
}

// The result is the base-2 logarithm of the longer side, rounded up: a 300 by 200 image gives
// log2(300), about 8.23, and so 9 levels. A side of 1 gives 0.
int32_t Assets::getLevels(const rt::Ref<platform::Image>& image) {
    rt::checkNotNull(image.get());
    const int32_t side = std::max(image->get_realWidth(), image->get_realHeight());
    return rt::doubleToInt(std::ceil(std::log(static_cast<double>(side)) / std::log(2.0)));
}

// Raises both totals together, so the number of pending units stays the same. The
// onRequestComplete hook is not called for these units.
void Assets::cachedRequest(int32_t count) {
    requests = rt::wrapAdd(requests, count);
    requests_complete = rt::wrapAdd(requests_complete, count);
}

void Assets::reqComplete() {
    requests_complete = rt::wrapAdd(requests_complete, 1);
    // The count is raised first so that the hook sees the new total. The local copy keeps the
    // function alive if the hook replaces or clears onRequestComplete while it runs, as reset()
    // does.
    const rt::Dynamic hook = onRequestComplete;
    if (!hook.isNull()) rt::call(hook, {});
}

// Clears the counters and the hook only; the cached records and the per-path flags stay, so assets
// loaded earlier are still found.
void Assets::reset() {
    requests = 0;
    requests_complete = 0;
    onRequestComplete = rt::Dynamic();
}

void Assets::reflect(rt::ClassBuilder<Assets>& c) {
    // Creating the maps at registration lets scripts set flags in readableImages and
    // generateMipmaps before the first load. The loads themselves only read those two and never
    // create them.
    c.onRegister(+[] {
         for (rt::Dynamic* map :
              {&imageCache, &fontCache, &keyboardCache, &soundCache, &readableImages, &generateMipmaps})
             mapIn(*map, true);
     })
        .name("com.brellwick.quonda.common.Assets")
        .noCtor()
        .staticField("requests", &Assets::requests)
        .staticField("requests_complete", &Assets::requests_complete)
        .staticField("onRequestComplete", &Assets::onRequestComplete)
        .staticField("imageCache", &Assets::imageCache)
        .staticField("fontCache", &Assets::fontCache)
        .staticField("keyboardCache", &Assets::keyboardCache)
        .staticField("soundCache", &Assets::soundCache)
        .staticField("readableImages", &Assets::readableImages)
        .staticField("generateMipmaps", &Assets::generateMipmaps)
        .staticMethod("loadData", &Assets::loadData)
        .staticMethod("loadText", &Assets::loadText)
        .staticMethod("getXmlFromText", &Assets::getXmlFromText)
        .staticMethod("loadImage", &Assets::loadImage)
        .staticMethod("loadImageCached", &Assets::loadImageCached)
        .staticMethod("makeImageData", &Assets::makeImageData, {rt::Dynamic(false)})
        .staticMethod("getLevels", &Assets::getLevels)
        .staticMethod("loadFont", &Assets::loadFont)
        .staticMethod("loadFontCached", &Assets::loadFontCached)
        .staticMethod("loadKeyboard", &Assets::loadKeyboard)
        .staticMethod("loadKeyboardCached", &Assets::loadKeyboardCached)
        .staticMethod("loadSound", &Assets::loadSound)
        .staticMethod("loadSoundCached", &Assets::loadSoundCached)
        .staticMethod("cachedRequest", &Assets::cachedRequest, {rt::Dynamic::fromInt(1)})
        .staticMethod("reqComplete", &Assets::reqComplete)
        .staticMethod("reset", &Assets::reset);
}

}  // namespace quonda::common
