/*
 * Performs one blocking HTTP request with libcurl and reports the outcome to script handlers.
 * request builds a fresh curl handle from the stored address, headers and post data, and the
 * callbacks gather the response in a Transfer on its stack. The response headers are published
 * before the status decides between onData and onError. Headers and post data stay in the object,
 * so a later request sends them again.
 */
#include "platform/Http.h"

#include <curl/curl.h>

#include <cmath>
#include <memory>
#include <mutex>

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"

namespace platform {

namespace {

// Curl's global setup must run before the first handle is made. call_once makes requests that
// start together on several threads wait for one setup.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Curl delivers the body in pieces, so each is appended. Returning fewer bytes than were handed in
// would make curl abort the transfer.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->body.append(data, size * count);
    return size * count;
}

// Strips the line ending along with the blanks: " text/html\r\n" becomes "text/html". Text of
// blanks alone becomes empty.
std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
    return std::string(s.substr(a, b - a));
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // A status line starts a new response (after a 100 Continue): its headers replace the
    // earlier ones.
    if (line.rfind("HTTP/", 0) == 0) {
        t->headers.clear();
        return size * count;
    }
    // Splits at the first colon, so "A: b:c" gives the name "A" and the value "b:c". The blank
    // line that ends the headers has no colon and is skipped.
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos)
        t->headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    return size * count;
}

// Lets a unique_ptr clean up the handle on every return path of request.
struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

Http::Http(const rt::String& u) : url(u) {}

// Names are compared exactly, case included; setting the same name again replaces its value in
// place, so one line is sent for it.
void Http::setHeader(const rt::String& name, const rt::String& value) {
    const std::string n(name.view());
    for (auto& h : headers_)
        if (h.first == n) {
            h.second = std::string(value.view());
            return;
        }
    headers_.emplace_back(n, std::string(value.view()));
}

void Http::setPostData(const rt::String& data) {
    postData_ = std::string(data.view());
}

void Http::request(bool post) {
    initCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        rt::call(onError, {rt::Dynamic("Could not start the request")});
        return;
    }
    Transfer transfer;
    std::unique_ptr<curl_slist, SlistDeleter> list;
    for (const auto& [name, value] : headers_) {
        // Header lines are built from script texts: a line break would smuggle in more.
        if ((name + value).find_first_of("\r\n") != std::string::npos) continue;
        curl_slist* next = curl_slist_append(list.get(), (name + ": " + value).c_str());
        // Append returns null on failure and leaves the old list intact, so the list keeps what it
        // has. On success it returns the head, usually the pointer already owned, so ownership is
        // released first; otherwise reset would free the list it is about to keep.
        if (next) {
            (void)list.release();
            list.reset(next);
        }
    }
    const std::string target(url.view());
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, target.c_str());
    // Any other scheme, such as a local file, makes the transfer fail and ends in onError.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which would be unsound when requests run on
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Zero, negative and non-finite settings fall back to 10 seconds, and the cap of an hour keeps
    // the milliseconds within a long: 0.25 becomes 250, 7200 becomes 3600000. This limits
    // connecting, not the transfer that follows.
    const double timeout = std::isfinite(cnxTimeout) && cnxTimeout > 0 ? cnxTimeout : 10.0;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::fmin(timeout, 3600.0) * 1000));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    if (post) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // Curl keeps this pointer without copying, so postData_ must stay unchanged until the
        // transfer returns. The explicit size lets the data contain zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, postData_.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postData_.size()));
    }
    const CURLcode rc = curl_easy_perform(c);
    // This covers failures of the transfer itself. A 404 still counts as a success for curl and is
    // judged by its status further down.
    if (rc != CURLE_OK) {
        rt::call(onError, {rt::Dynamic(curl_easy_strerror(rc))});
        return;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    auto map = rt::make<rt::StringMap>();
    for (const auto& [name, value] : transfer.headers) map->set(rt::String(name), rt::Dynamic(value));
    // Set before either handler is called, so onError can read the headers of a 404 as well.
    responseHeaders = rt::Dynamic(map);
    // A 404 reports "Http Error #404" and its body is not passed on. Redirects are not followed,
    // so a 302 goes to onData with its own body.
    if (status >= 400) {
        rt::call(onError, {rt::Dynamic("Http Error #" + std::to_string(status))});
        return;
    }
    rt::call(onData, {rt::Dynamic(rt::String(transfer.body))});
}

void Http::reflect(rt::ClassBuilder<Http>& c) {
    c.name("platform.Http")
        .ctor<rt::String>()
        .field("url", &Http::url)
        .functionField("onData", &Http::onData)
        .functionField("onError", &Http::onError)
        .field("cnxTimeout", &Http::cnxTimeout)
        .field("responseHeaders", &Http::responseHeaders)
        .method("setHeader", &Http::setHeader)
        .method("setPostData", &Http::setPostData)
        .method("request", &Http::request);
}

}  // namespace platform
