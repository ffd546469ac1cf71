#include "platform/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/AssetDecoder.h"
#include "platform/MainThread.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

struct Roots {
    std::mutex mutex;
    fs::path base;  // empty: the working folder
    std::vector<fs::path> roots{"data", "mods"};
};

Roots& roots() {
    static Roots r;
    return r;
}

std::atomic<int64_t> inFlightCount{0};
std::atomic<int64_t> filesReadCount{0};

// True when path lies at or below folder; both lexically normal.
bool isInside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// The loader threads: a fixed few, started on first use, fed from one queue. They live
// until the program ends; the queue object outlives them because it is never destroyed.
class LoaderPool {
public:
    static LoaderPool& get() {
        static LoaderPool* pool = new LoaderPool();
        return *pool;
    }

    void submit(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        ready_.notify_one();
    }

private:
    static constexpr int kThreads = 2;

    LoaderPool() {
        for (int i = 0; i < kThreads; ++i) std::thread([this] { work(); }).detach();
    }

    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // A job reports its own failures; anything else must not end the thread.
            try {
                job();
            } catch (...) {
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
};

// Runs on the main thread: one continuation, and the load leaves the in-flight count even
// when the continuation throws.
struct InFlightGuard {
    ~InFlightGuard() { inFlightCount.fetch_sub(1); }
};

// The two continuations of a load. They hold the caller's script values, so they are made,
// run and released on the main thread only: the loader thread just carries them back.
template <class T>
struct Continuations {
    std::function<void(rt::Ref<T>)> done;
    Assets::Failed failed;
};

template <class T>
using ContinuationsPtr = std::unique_ptr<Continuations<T>>;

// A file refused for what it holds rather than for failing to decode; the load's failure
// carries the message, and it is shown as a warning.
struct AssetRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
void deliverFailure(ContinuationsPtr<T> k, const std::string& message) {
    MainThread::post([k = std::shared_ptr<Continuations<T>>(std::move(k)), message] {
        InFlightGuard guard;
        if (k->failed) k->failed(rt::Dynamic(message));
    });
}

template <class T>
void deliverAsset(ContinuationsPtr<T> k, rt::Ref<T> asset) {
    MainThread::post([k = std::shared_ptr<Continuations<T>>(std::move(k)), asset = std::move(asset)] {
        InFlightGuard guard;
        if (k->done) k->done(asset);
    });
}

// Closes a descriptor when the read ends, however it ends.
struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

// What one load read and made: the asset, or the failure's message and, for a file refused
// for its size or content, the line the player is shown.
template <class T>
struct LoadOutcome {
    rt::Ref<T> asset;
    std::string message;
    std::string warning;
};

std::string refusedForSize(const std::string& path, uintmax_t size) {
    return path + " is not read: it holds " + std::to_string(size) + " bytes, more than the " +
           std::to_string(Assets::kMaxFileBytes) + " a loaded file may hold";
}

// The whole file, or why not. Only a plain file is read: a pipe or a device would block or
// never end, so the open does not wait for a writer and the kind is checked on what was
// opened. At most kMaxFileBytes are read, even from a file that grows while it is read.
template <class T>
std::optional<std::vector<uint8_t>> readWholeFile(const fs::path& file, const std::string& path,
                                                  LoadOutcome<T>& outcome) {
    outcome.message = "File not found: " + path;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const FileCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const auto size = static_cast<uintmax_t>(st.st_size);
    if (size > Assets::kMaxFileBytes) {
        outcome.message = outcome.warning = refusedForSize(path, size);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > Assets::kMaxFileBytes) {
                outcome.message = outcome.warning = refusedForSize(path, bytes.size());
                return std::nullopt;
            }
            // Grown since it was looked at: read on, a piece at a time.
            bytes.resize(std::min<uintmax_t>(bytes.size() + 65536, Assets::kMaxFileBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            outcome.message = outcome.warning = path + " is not read: " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

// Reads and decodes one file on a loader thread. Nothing escapes it: whatever fails (the
// read, memory for the bytes, the decoder) is a failed load with its message, so that the
// load is always answered and whoever waits for it goes on.
template <class T>
LoadOutcome<T> loadFile(const fs::path& file, const std::string& path,
                        const std::function<rt::Ref<T>(std::vector<uint8_t>&&)>& decode) {
    LoadOutcome<T> outcome;
    try {
        std::optional<std::vector<uint8_t>> bytes = readWholeFile(file, path, outcome);
        if (!bytes) return outcome;
        outcome.message = "Could not decode: " + path;
        outcome.asset = decode(std::move(*bytes));
    } catch (const AssetRefused& e) {
        outcome.asset = nullptr;
        outcome.message = outcome.warning = e.what();
    } catch (const std::bad_alloc&) {
        outcome.asset = nullptr;
        outcome.message = outcome.warning = path + " is not loaded: out of memory";
    } catch (...) {
        outcome.asset = nullptr;
    }
    return outcome;
}

// Reads the file on a loader thread, turns its bytes into the asset with decode (which
// answers null when it cannot), and posts the matching continuation.
template <class T>
void startLoad(const std::string& path, std::function<rt::Ref<T>(std::vector<uint8_t>&&)> decode,
               std::function<void(rt::Ref<T>)> done, Assets::Failed failed) {
    inFlightCount.fetch_add(1);
    auto k = std::make_unique<Continuations<T>>(Continuations<T>{std::move(done), std::move(failed)});
    std::optional<fs::path> file = Assets::resolve(path);
    if (!file) {
        deliverFailure(std::move(k), "File not found: " + path);
        return;
    }
    // The job owns the continuations until it hands them back; std::function needs a
    // copyable callable, hence the shared holder.
    auto held = std::make_shared<ContinuationsPtr<T>>(std::move(k));
    LoaderPool::get().submit([path, file = *file, decode = std::move(decode), held]() {
        filesReadCount.fetch_add(1);
        ContinuationsPtr<T> k = std::move(*held);
        LoadOutcome<T> outcome = loadFile(file, path, decode);
        if (outcome.asset) {
            deliverAsset(std::move(k), std::move(outcome.asset));
            return;
        }
        if (!outcome.warning.empty())
            MainThread::post([line = outcome.warning] { std::printf("WARNING: %s\n", line.c_str()); });
        deliverFailure(std::move(k), outcome.message);
    });
}

}  // namespace

void Assets::loadBlobFromPath(const std::string& path, std::function<void(rt::Ref<internal::BytesBlob>)> done,
                              Failed failed) {
    startLoad<internal::BytesBlob>(
        path, [](std::vector<uint8_t>&& bytes) { return rt::make<internal::BytesBlob>(std::move(bytes)); },
        std::move(done), std::move(failed));
}

void Assets::loadImageFromPath(const std::string& path, bool readable, std::function<void(rt::Ref<Image>)> done,
                               Failed failed) {
    startLoad<Image>(
        path,
        [readable, path](std::vector<uint8_t>&& bytes) -> rt::Ref<Image> {
            if (const std::string refused = AssetDecoder::imageRefusal(bytes); !refused.empty())
                throw AssetRefused("image " + path + " refused: " + refused);
            std::optional<Pixels> pixels = AssetDecoder::decodeImage(bytes);
            if (!pixels) return nullptr;
            // The texels wait on the CPU; the GPU side uploads them on first use.
            rt::Ref<Image> image = Image::create(pixels->width(), pixels->height());
            if (!image->holdDecoded())
                throw AssetRefused("image " + path + " refused: the pictures decoded would hold more than the " +
                                   std::to_string(Image::kMostDecodedBytes >> 20) + " MB they may hold together");
            std::span<uint8_t> texels = image->lock();
            std::memcpy(texels.data(), pixels->rgba().data(), std::min(texels.size(), pixels->rgba().size()));
            image->setReadable(readable);
            return image;
        },
        std::move(done), std::move(failed));
}

void Assets::loadSoundFromPath(const std::string& path, std::function<void(rt::Ref<Sound>)> done, Failed failed) {
    startLoad<Sound>(
        path, [](std::vector<uint8_t>&& bytes) { return AssetDecoder::readSound(std::move(bytes)); }, std::move(done),
        std::move(failed));
}

void Assets::decodeSoundData(std::shared_ptr<const std::vector<uint8_t>> bytes,
                             std::function<void(std::shared_ptr<const std::vector<int16_t>>)> done) {
    inFlightCount.fetch_add(1);
    // The continuation holds the caller's values: made, run and released on the main thread
    // only, as with loads.
    auto held = std::make_shared<std::unique_ptr<decltype(done)>>(std::make_unique<decltype(done)>(std::move(done)));
    LoaderPool::get().submit([bytes = std::move(bytes), held]() {
        std::unique_ptr<std::function<void(std::shared_ptr<const std::vector<int16_t>>)>> k = std::move(*held);
        std::shared_ptr<const std::vector<int16_t>> samples;
        try {
            samples = AssetDecoder::decodeSamples(bytes);
        } catch (...) {
            samples = nullptr;
        }
        MainThread::post([k = std::shared_ptr<decltype(k)::element_type>(std::move(k)), samples] {
            InFlightGuard guard;
            if (*k) (*k)(samples);
        });
    });
}

void Assets::setRoots(const fs::path& base, std::vector<fs::path> list) {
    Roots& r = roots();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.base = base;
    r.roots = std::move(list);
}

std::optional<fs::path> Assets::resolve(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    const fs::path given(path);
    if (given.is_absolute() || given.has_root_name() || given.has_root_directory()) return std::nullopt;
    const fs::path rel = given.lexically_normal();
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;

    fs::path base;
    std::vector<fs::path> list;
    {
        Roots& r = roots();
        std::lock_guard<std::mutex> lock(r.mutex);
        base = r.base;
        list = r.roots;
    }
    std::error_code ec;
    if (base.empty()) base = fs::current_path(ec);
    if (ec) return std::nullopt;
    const fs::path full = (base / rel).lexically_normal();
    for (const fs::path& root : list) {
        const fs::path folder = (base / root).lexically_normal();
        if (!isInside(full, folder)) continue;
        // Links inside the folder must not lead out of it.
        const fs::path realFile = fs::weakly_canonical(full, ec);
        if (ec) continue;
        const fs::path realFolder = fs::weakly_canonical(folder, ec);
        if (ec) continue;
        if (isInside(realFile, realFolder)) return full;
    }
    return std::nullopt;
}

int64_t Assets::inFlight() {
    return inFlightCount.load();
}

int64_t Assets::filesRead() {
    return filesReadCount.load();
}

}  // namespace platform
