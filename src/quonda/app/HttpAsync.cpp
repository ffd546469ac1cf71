/*
 * Performs an HTTP request on a thread of its own and delivers the outcome from an "enterFrame"
 * listener. The constructor registers check as that listener and starts run, which puts wrappers
 * in place of the request's handlers. The wrappers end in dispatch, data by way of the decoding in
 * dispatchData, and dispatch parks a ready-made call in the field complete. A later frame's check
 * takes it out, unregisters itself and makes the call. The mutex guards complete, the one slot
 * both sides share.
 */
#include "quonda/app/HttpAsync.h"

#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Http.h"
#include "platform/Mutex.h"
#include "quonda/app/Application.h"
#include "quonda/common/Thread.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/MapObj.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::app {

using common::Thread;

namespace {

// Header names are case-insensitive in HTTP; servers and proxies spell them as they like.
std::optional<std::string> responseHeader(const rt::Dynamic& headers, std::string_view name) {
    auto* map = headers.as<rt::MapObj>();
    // Headers that are not a map count as a missing header, so dispatchData then passes the body
    // on undecoded.
    if (!map) return std::nullopt;
    for (const rt::Dynamic& key : map->mapKeys()) {
        const std::string text = rt::toText(key).str();
        if (text.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < text.size() && same; ++i)
            same =
                std::tolower(static_cast<unsigned char>(text[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return rt::toText(map->mapGet(key)).str();
    }
    return std::nullopt;
}

// The script language's integer parse: "0x"/"0X" and hexadecimal digits, or optional
// leading blanks, a sign and decimal digits, the rest ignored; the value is kept modulo 2^32.
std::optional<int32_t> httpParseInt(std::string_view s) {
    // Unsigned, so that a long number wraps instead of overflowing: "4294967297" gives 1.
    uint32_t value = 0;
    size_t i = 0;
    // A bare "0x" is too short for this branch and parses as decimal 0, while "0xg" enters it,
    // finds no digit and gives no value.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        i = 2;
        const size_t start = i;
        while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
            value = value * 16u + static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
            ++i;
        }
        if (i == start) return std::nullopt;
        return static_cast<int32_t>(value);
    }
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    const size_t start = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) value = value * 10u + (s[i++] - '0');
    if (i == start) return std::nullopt;
    // Negation in unsigned arithmetic also wraps: for "-5", 0 - 5 is 4294967291, which reads as -5
    // once signed.
    return static_cast<int32_t>(negative ? 0u - value : value);
}

// Holds the request's mutex for one scope; the field may have been replaced by name.
class HttpAsyncLock {
public:
    explicit HttpAsyncLock(const rt::Ref<platform::Mutex>& m) : mutex_(m) {
        rt::checkNotNull(mutex_.get());
        mutex_->lock();
    }
    ~HttpAsyncLock() { mutex_->unlock(); }

private:
    // An own reference, so that the destructor unlocks the mutex that was locked even if the field
    // has changed since.
    rt::Ref<platform::Mutex> mutex_;
};

rt::Dynamic argOf(rt::Args args) {
    return args.empty() ? rt::Dynamic() : args[0];
}

}  // namespace

// Decompresses a whole body in steps of one buffer. For zlib, windowBits 15 expects a zlib header
// and 15 + 16 a gzip header. Damaged, truncated or oversized input throws an error.
std::string HttpAsync::inflateBody(std::string_view in, int windowBits) {
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK) rt::throwError("inflate: cannot start");
    std::string out;
    char buffer[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    std::string failure;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        // Input that ends early cannot loop forever: once inflate can make no progress it returns
        // Z_BUF_ERROR, which is neither of the accepted codes. An empty body fails this way on the
        // first pass.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            failure = z.msg ? z.msg : (rc == Z_BUF_ERROR ? "unexpected end of data" : "invalid data");
            break;
        }
        out.append(buffer, sizeof buffer - z.avail_out);
        // Checked after each step, so out passes the limit by at most one buffer before the loop
        // stops.
        if (out.size() > HttpAsync::kMaxInflatedSize) {
            failure = "inflated data too large";
            break;
        }
    }
    // Failures in the loop break out instead of throwing, so that zlib's state is freed here
    // first.
    inflateEnd(&z);
    if (!failure.empty()) rt::throwError(failure);
    return out;
}

HttpAsync::HttpAsync(const rt::Ref<platform::Http>& h, bool p) : http(h), post(p) {
    // Made before the listener and the thread exist, since check and dispatch both lock it.
    mutex = rt::make<platform::Mutex>();
    rt::Ref<Application> app = Application::getInstance();
    rt::checkNotNull(app.get());
    app->addEventListener("enterFrame", rt::bindMethod(this, &HttpAsync::check));
    Thread::create(rt::bindMethod(this, &HttpAsync::run));
}

void HttpAsync::send(const rt::Ref<platform::Http>& h, bool p) {
    rt::checkNotNull(h.get());
    h->cnxTimeout = 30;
    // Names just the two encodings that dispatchData can undo.
    h->setHeader("Accept-Encoding", "gzip, deflate");
    // The new object is not kept here; the bound methods registered by its constructor keep it
    // alive until the result is delivered.
    rt::make<HttpAsync>(h, p);
}

void HttpAsync::run() {
    rt::Ref<platform::Http> h = http;
    rt::checkNotNull(h.get());
    rt::Ref<HttpAsync> self(this);
    const rt::Dynamic keptData = h->onData;
    const rt::Dynamic keptError = h->onError;
    h->onData = rt::makeFunction(
        [self, keptData](rt::Args args) {
            self->dispatchData(keptData, argOf(args));
            return rt::Dynamic();
        },
        1);
    // Kept in the field as well, because dispatchData reports its own failures to this handler.
    error = keptError;
    const rt::Dynamic e = error;
    h->onError = rt::makeFunction(
        [self, e](rt::Args args) {
            self->dispatch(e, argOf(args));
            return rt::Dynamic();
        },
        1);
    // The caller's handlers go back once the request is over: the wrappers hold this
    // object, and the request holding them would keep both alive in a cycle.
    struct Restore {
        rt::Ref<platform::Http> h;
        rt::Dynamic data, error;
        // Runs also when the request throws. It uses its own reference to the request, so a change
        // of the field http does not matter.
        ~Restore() {
            h->onData = data;
            h->onError = error;
        }
    } restore{h, keptData, keptError};
    h->request(post);
}

// Undoes the body's content encoding before passing it on. A body without a Content-Encoding
// header goes through unchanged and its length is not checked.
void HttpAsync::dispatchData(const rt::Dynamic& onData, const rt::Dynamic& data) {
    rt::Dynamic body = data;
    try {
        rt::checkNotNull(http.get());
        if (std::optional<std::string> encoding = responseHeader(http->responseHeaders, "Content-Encoding")) {
            const std::string text = rt::toText(body).str();
            if (std::optional<std::string> length = responseHeader(http->responseHeaders, "Content-Length")) {
                std::optional<int32_t> n = httpParseInt(*length);
                // Content-Length counts the encoded bytes, so the comparison must come before
                // inflating: a header of 1200 with 1000 bytes received is an error. A length that
                // does not parse skips the check.
                if (n && static_cast<int64_t>(*n) != static_cast<int64_t>(text.size()))
                    rt::throwError("Incomplete data sent!");
            }
            // Another encoding, such as "identity", leaves the body as it came.
            if (*encoding == "deflate")
                body = rt::Dynamic(inflateBody(text, 15));
            else if (*encoding == "gzip")
                body = rt::Dynamic(inflateBody(text, 15 + 16));
        }
    } catch (...) {
        // The caller gets the failure as text through the error handler, and the return keeps the
        // data handler from being queued as well.
        dispatch(error, rt::Dynamic(rt::toText(rt::currentErrorValue())));
        return;
    }
    dispatch(onData, body);
}

// Queues the callback rather than calling it. Callback and data are bound into a function without
// arguments, so check needs to know neither, and a null slot means that nothing is ready.
void HttpAsync::dispatch(const rt::Dynamic& callback, const rt::Dynamic& data) {
    rt::Dynamic pending = rt::makeFunction(
        [callback, data](rt::Args) {
            rt::call(callback, {data});
            return rt::Dynamic();
        },
        0);
    HttpAsyncLock lock(mutex);
    std::swap(complete, pending);
    // A result replaced before delivery is released after the lock, in pending.
}

void HttpAsync::check(const rt::Dynamic&) {
    rt::Dynamic taken;
    {
        HttpAsyncLock lock(mutex);
        // Leaves null in the slot, so a result is taken once. The call itself waits until the lock
        // is released, so a slow handler does not block dispatch.
        std::swap(taken, complete);
    }
    if (taken.isNull()) return;
    // Keep this object alive through the call: the listener may hold its last reference.
    rt::Ref<HttpAsync> self(this);
    // Unregistered before the call, so that a handler that throws does not leave the listener
    // behind. Without an application the result is still delivered.
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener("enterFrame", rt::bindMethod(this, &HttpAsync::check));
    rt::call(taken, {});
}

void HttpAsync::reflect(rt::ClassBuilder<HttpAsync>& c) {
    c.name("com.brellwick.quonda.common.HttpAsync")
        .ctor<rt::Ref<platform::Http>, bool>()
        .field("http", &HttpAsync::http)
        .field("post", &HttpAsync::post)
        .functionField("error", &HttpAsync::error)
        .field("mutex", &HttpAsync::mutex)
        .functionField("__complete", &HttpAsync::complete)
        .method("run", &HttpAsync::run)
        .method("dispatchData", &HttpAsync::dispatchData)
        .method("dispatch", &HttpAsync::dispatch)
        .method("check", &HttpAsync::check)
        .staticMethod("send", &HttpAsync::send, {rt::Dynamic(), rt::Dynamic(false)});
}

}  // namespace quonda::app
