/*
 * Sends real requests through HttpAsync to a loopback server and checks what reaches the request's
 * handlers, on which thread and at which moment. A worker stores the outcome in the HttpAsync
 * object, and a listener on the application's "enterFrame" event hands it over, so an Application
 * has to exist before a request is sent and frames have to be run before a result shows. The
 * fixture builds requests that record into shared lists and drives those frames. One test skips
 * the network result and calls dispatchData itself to reach header combinations a client would not
 * let through.
 */
#include "quonda/app/HttpAsync.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/Http.h"
#include "platform/MainThread.h"
#include "platform/Mutex.h"
#include "quonda/Register.h"
#include "quonda/app/Application.h"
#include "quonda/display/Register.h"
#include "quonda/event/FloatEvent.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "support/AssetFolder.h"
#include "support/LoopbackHttpServer.h"

namespace quonda::common {

using app::Application;
using app::HttpAsync;

namespace {

using testsupport::LoopbackHttpServer;

// windowBits 15: zlib stream; -15: raw deflate; 31: gzip member.
std::string compressed(const std::string& text, int windowBits) {
    // Zero-initialising leaves the allocator fields null, which makes zlib use its default
    // allocator.
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for finishing in a single deflate call, so the one
    // Z_FINISH call below needs no loop.
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    // next_in may be declared as a non-const pointer; deflate only reads the input.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Cuts off the unused tail. The tests derive Content-Length values and a half-length body from
    // this size, so padding would falsify them.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Owns one Application per test and collects results in arrival order. The handlers it creates
// point back at the fixture, so they must not run after it is gone.
class HttpAsyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered, so the collector can walk the application and its display root.
        quonda::registerClasses();
        quonda::display::registerClasses();
        app = rt::make<Application>();
    }
    void TearDown() override {
        // The static references go first, then the fixture's own, and only then does the collector
        // run: it can reclaim just what is no longer reachable, and nothing should carry over to
        // the next test.
        Application::setInstance(nullptr);
        Application::setCriticalError(rt::Dynamic());
        app = nullptr;
        rt::Collector::collect();
    }

    // A request whose handlers record what reaches them, with the thread it ran on.
    rt::Ref<platform::Http> request(const std::string& url) {
        auto http = rt::make<platform::Http>(rt::String(url));
        http->onData = rt::makeFunction(
            [this](rt::Args a) {
                data.push_back(a[0]);
                // Once false, the flag stays false, so a single check at the end of a test covers
                // all deliveries before it.
                onMain = onMain && platform::MainThread::isCurrent() && inFrame;
                return rt::Dynamic();
            },
            1);
        http->onError = rt::makeFunction(
            [this](rt::Args a) {
                errors.push_back(a[0]);
                onMain = onMain && platform::MainThread::isCurrent() && inFrame;
                return rt::Dynamic();
            },
            1);
        return http;
    }
    // Runs frames (queue pump, then "enterFrame") until n results have arrived; bounded.
    bool frames(size_t n) {
        return testsupport::pumpUntil([&] {
            inFrame = true;
            auto event = rt::make<event::FloatEvent>("enterFrame", 1.0);
            app->dispatchEvent(event.get());
            inFrame = false;
            // Counts everything since the lists were last cleared, not new arrivals: after
            // frames(1), frames(2) waits for one more result.
            return data.size() + errors.size() >= n;
        });
    }
    // Sends one request to a server giving one response; the text handed over.
    std::string fetch(const std::string& response, bool* wasError = nullptr) {
        LoopbackHttpServer server({response});
        // An entry left from an earlier call would satisfy frames(1) at once, before the new
        // response arrived.
        data.clear();
        errors.clear();
        HttpAsync::send(request(server.url()));
        EXPECT_TRUE(frames(1));
        if (wasError) *wasError = !errors.empty();
        // An error takes precedence over data. If neither came, the placeholder text makes the
        // caller's comparison fail instead of indexing an empty list.
        if (!errors.empty()) return rt::toText(errors[0]).str();
        return data.empty() ? "<nothing>" : rt::toText(data[0]).str();
    }

    rt::Ref<Application> app;
    std::vector<rt::Dynamic> data, errors;
    bool onMain = true;
    // True only while frames() is dispatching the event, which lets the handlers tell delivery in
    // a frame from delivery by the queue pump alone.
    bool inFrame = false;
};

TEST_F(HttpAsyncTest, BodiesAreInflatedByTheirContentEncoding) {
    const std::string text = "The quick brown fox jumps over the lazy dog, twice: the quick brown fox.";
    // One text in three wrappings: gzip, zlib and bare deflate. The expected text stays the same,
    // so only the header and the wrapping decide the outcome.
    const std::string gz = compressed(text, 31), zl = compressed(text, 15), raw = compressed(text, -15);
    // The length counts the compressed bytes on the wire, not the inflated text.
    const std::string gzLen = "Content-Length: " + std::to_string(gz.size()) + "\r\n";
    struct Case {
        std::string headers, body, expected;
        bool error;
    };
    const std::vector<Case> cases = {
        {"", "plain body", "plain body", false},
        {"Content-Encoding: gzip\r\n" + gzLen, gz, text, false},
        {"Content-Encoding: deflate\r\n", zl, text, false},
        // Header names are case-insensitive: a lower-case name is still the encoding.
        {"content-encoding: gzip\r\n", gz, text, false},
        {"CONTENT-ENCODING: deflate\r\n", zl, text, false},
        // Values must match exactly; anything else leaves the body as received.
        {"Content-Encoding: GZIP\r\n", "as is", "as is", false},
        {"Content-Encoding: gzip, deflate\r\n", "as is", "as is", false},
        {"Content-Encoding: identity\r\n", "as is", "as is", false},
        // A raw deflate stream lacks the zlib header.
        {"Content-Encoding: deflate\r\n", raw, "incorrect header check", true},
        {"Content-Encoding: gzip\r\n", zl, "incorrect header check", true},
        {"Content-Encoding: gzip\r\n", gz.substr(0, gz.size() / 2), "unexpected end of data", true},
    };
    for (const Case& c : cases) {
        bool wasError = false;
        EXPECT_EQ(fetch(LoopbackHttpServer::response("200 OK", c.headers, c.body), &wasError), c.expected) << c.headers;
        EXPECT_EQ(wasError, c.error) << c.headers;
    }
    // The flag is not reset between cases, so it vouches for the data and error deliveries of the
    // whole loop.
    EXPECT_TRUE(onMain);
}

TEST_F(HttpAsyncTest, StatusAndConnectionFailuresReachTheErrorHandler) {
    bool wasError = false;
    // The body "gone" is not handed over; the handler gets a text built from the status code.
    EXPECT_EQ(fetch(LoopbackHttpServer::response("404 Not Found", "", "gone"), &wasError), "Http Error #404");
    EXPECT_TRUE(wasError);
    // Nobody listens on the port of a server that has gone.
    std::string url;
    {
        // The inner scope destroys the server before the request is sent, while the copied URL
        // outlives it.
        LoopbackHttpServer gone({});
        url = gone.url();
    }
    // The 404 above left an entry that would end the wait early.
    errors.clear();
    HttpAsync::send(request(url));
    ASSERT_TRUE(frames(1));
    ASSERT_EQ(errors.size(), 1u);
    // Only the presence of a message is checked, because its wording depends on the network layer.
    EXPECT_FALSE(rt::toText(errors[0]).str().empty());
}

TEST_F(HttpAsyncTest, TheRequestAsksForCompressionAndSendsItsPostData) {
    LoopbackHttpServer server({LoopbackHttpServer::response("200 OK", "", "ok")});
    auto http = request(server.url("/report"));
    http->setPostData("log text");
    HttpAsync::send(http, true);
    ASSERT_TRUE(frames(1));
    EXPECT_DOUBLE_EQ(http->cnxTimeout, 30);
    const std::vector<std::string> seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    // rfind with start position 0 can match only at the beginning, which makes it a starts-with
    // test.
    EXPECT_EQ(seen[0].rfind("POST /report ", 0), 0u);
    // The surrounding line breaks pin a complete header line; in the next check the blank line
    // shows that the post data opens the body.
    EXPECT_NE(seen[0].find("\r\nAccept-Encoding: gzip, deflate\r\n"), std::string::npos);
    EXPECT_NE(seen[0].find("\r\n\r\nlog text"), std::string::npos);
}

TEST_F(HttpAsyncTest, TheResultIsDeliveredOnlyDuringEnterFrame) {
    LoopbackHttpServer server(
        {LoopbackHttpServer::response("200 OK", "", "first"), LoopbackHttpServer::response("200 OK", "", "second")});
    auto http = request(server.url());
    // A handler that starts a new request: the old listener is gone, the new one polls.
    http->onData = rt::makeFunction(
        [&](rt::Args a) {
            data.push_back(a[0]);
            // The second request uses the fixture's plain handlers, so the chain stops after two
            // responses.
            HttpAsync::send(request(server.url()));
            return rt::Dynamic();
        },
        1);
    // Constructed directly instead of through send, to keep hold of the object and look at its
    // mutex and complete.
    auto async = rt::make<HttpAsync>(http, false);
    EXPECT_TRUE(app->hasEventListener("enterFrame"));
    // Wait until the worker has stored the result: pumping alone hands nothing over.
    ASSERT_TRUE(testsupport::pumpUntil([&] {
        // The worker writes complete from its own thread, so it is read under the same mutex.
        auto lock = async->mutex;
        lock->lock();
        const bool stored = !async->complete.isNull();
        lock->unlock();
        return stored;
    }));
    // The result is ready, but pumping raises no "enterFrame", so the list must still be empty.
    platform::MainThread::pump();
    EXPECT_TRUE(data.empty());
    ASSERT_TRUE(frames(1));
    EXPECT_EQ(data[0].stringView(), "first");
    EXPECT_TRUE(app->hasEventListener("enterFrame"));
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(data[1].stringView(), "second");
    EXPECT_FALSE(app->hasEventListener("enterFrame"));
}

TEST_F(HttpAsyncTest, DecodingChecksTheLengthOnlyOfEncodedBodies) {
    // dispatchData directly, with the response headers a server could send: a client
    // honouring Content-Length never hands over a body of another length itself.
    LoopbackHttpServer server({LoopbackHttpServer::response("200 OK", "", "x")});
    auto http = request(server.url());
    auto async = rt::make<HttpAsync>(http, false);
    // Lets the real exchange end first, so the worker's result cannot get mixed up with the ones
    // produced below.
    ASSERT_TRUE(frames(1));
    const std::string gz = compressed("hello", 31);
    struct Case {
        std::vector<std::pair<const char*, std::string>> headers;
        std::string body, expected;
        bool error;
    };
    // Without an encoding, a length of 7 for the ten bytes of "plain body" is ignored. With one,
    // even "identity", the length must match the bytes before inflating: "0x2" reads as 2 against
    // three bytes and fails, " +3 bytes" reads as 3 and passes, and "abc" is no number, so no
    // check is made.
    const std::vector<Case> cases = {
        {{{"Content-Length", "7"}}, "plain body", "plain body", false},
        {{{"Content-Encoding", "gzip"}, {"Content-Length", std::to_string(gz.size())}}, gz, "hello", false},
        {{{"Content-Encoding", "gzip"}, {"Content-Length", std::to_string(gz.size() + 1)}},
         gz,
         "Incomplete data sent!",
         true},
        {{{"Content-Encoding", "identity"}, {"content-length", "0x2"}}, "abc", "Incomplete data sent!", true},
        {{{"Content-Encoding", "identity"}, {"Content-Length", " +3 bytes"}}, "abc", "abc", false},
        {{{"Content-Encoding", "gzip"}, {"Content-Length", "abc"}}, gz, "hello", false},
    };
    for (const Case& c : cases) {
        auto headers = rt::make<rt::StringMap>();
        for (const auto& [name, value] : c.headers) headers->set(name, rt::Dynamic(value));
        http->responseHeaders = rt::Dynamic(headers);
        std::vector<rt::Dynamic> got;
        const rt::Dynamic sink = rt::makeFunction(
            [&](rt::Args a) {
                got.push_back(a[0]);
                return rt::Dynamic();
            },
            1);
        // Success and failure share one list; the prefix tells them apart, and the size check
        // below proves that exactly one handler ran.
        async->error = rt::makeFunction(
            [&](rt::Args a) {
                got.push_back(rt::Dynamic("error: " + rt::toText(a[0]).str()));
                return rt::Dynamic();
            },
            1);
        async->dispatchData(sink, rt::Dynamic(c.body));
        // dispatchData only leaves a function in complete. Calling it here takes the place of the
        // "enterFrame" listener.
        rt::call(async->complete, {});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(rt::toText(got[0]).str(), (c.error ? "error: " : "") + c.expected) << c.body;
    }
}

}  // namespace
}  // namespace quonda::common
