#define PCRE2_CODE_UNIT_WIDTH 8
#include "quonda/adv/EReg.h"

#include <pcre2.h>

#include <algorithm>
#include <chrono>

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/ScriptMemory.h"
#include "runtime/Values.h"
#include "script/ScriptBudget.h"

namespace quonda::adv {

namespace {

// Bounds on one match: enough for any sensible pattern over a long text, far below a
// stall. PCRE2 reports a failure with its own error code when they are hit.
constexpr uint32_t kMatchLimit = 1000000;
constexpr uint32_t kDepthLimit = 10000;
constexpr size_t kUnset = PCRE2_UNSET;
// The starts of one slice of a search (EReg::search): at most this many, and twice as many
// as the last while a slice takes less than this.
constexpr size_t kMostStarts = 64;
constexpr auto kQuickSlice = std::chrono::microseconds(100);
// Starts are bounded by the offset limit. PCRE2's own search for a start (the first
// character of a match, say) runs on to the end of the text whatever the limit, and would
// do so again at every slice: each slice tries its own starts instead.
constexpr uint32_t kSliced = PCRE2_USE_OFFSET_LIMIT | PCRE2_NO_START_OPTIMIZE;

}  // namespace

struct EReg::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    // Whether only the first start is ever tried, and whether starts must fall on UTF-8
    // characters.
    bool anchored = false;
    bool utf = false;
    ~Compiled() {
        if (data) pcre2_match_data_free(data);
        if (context) pcre2_match_context_free(context);
        if (code) pcre2_code_free(code);
    }
};

EReg::EReg(const rt::String& pattern, const rt::String& options) : re_(std::make_unique<Compiled>()) {
    uint32_t flags = 0;
    for (char ch : options.view()) {
        switch (ch) {
        case 'i': flags |= PCRE2_CASELESS; break;
        case 'm': flags |= PCRE2_MULTILINE; break;
        case 's': flags |= PCRE2_DOTALL; break;
        case 'u': flags |= PCRE2_UTF; break;
        case 'g': global_ = true; break;
        default: rt::throwError(std::string("Invalid EReg option: ") + ch);
        }
    }
    int error = 0;
    PCRE2_SIZE at = 0;
    const std::string_view p = pattern.view();
    re_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(p.data()), p.size(), flags | kSliced, &error, &at, nullptr);
    if (!re_->code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        rt::throwError("Invalid EReg pattern at " + std::to_string(at) + ": " + reinterpret_cast<const char*>(message));
    }
    uint32_t all = 0;
    pcre2_pattern_info(re_->code, PCRE2_INFO_ALLOPTIONS, &all);
    re_->anchored = (all & PCRE2_ANCHORED) != 0;
    re_->utf = (all & PCRE2_UTF) != 0;
    re_->data = pcre2_match_data_create_from_pattern(re_->code, nullptr);
    re_->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(re_->context, kMatchLimit);
    pcre2_set_depth_limit(re_->context, kDepthLimit);
}

EReg::~EReg() = default;

bool EReg::exec(size_t offset, size_t end) {
    groups_.clear();
    matched_ = false;
    const int rc = search(offset, end);
    matched_ = rc > 0;
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(rc, message, sizeof message);
        rt::throwError(std::string("EReg match failed: ") + reinterpret_cast<const char*>(message));
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(re_->data);
    const uint32_t pairs = pcre2_get_ovector_count(re_->data);
    groups_.assign(ov, ov + 2 * pairs);
    return true;
}

// A search tries one start after another, and PCRE2 bounds the work at each start alone: a
// pattern that scans to the end of the text at every start takes time of the square of
// the text's length (a* followed by a class over a megabyte of a's ran for minutes). The
// starts are tried in slices, with the clock of the script run that asked read after each,
// so the search ends within that run's budget. A slice grows while slices are quick, and
// falls back to one start when one is slow, so that a search without such work makes few
// calls and one with it reads the clock at nearly every start.
int EReg::search(size_t offset, size_t end) {
    const auto subject = reinterpret_cast<PCRE2_SPTR>(subject_.data());
    size_t from = offset;
    size_t slice = 1;
    // An empty match moves the next search on by one byte, which in UTF-8 mode may fall
    // inside a character: PCRE2 refuses such a start, so the search begins at the next one.
    if (re_->utf) from = nextCharacter(from, end);
    for (;;) {
        const size_t last = re_->anchored ? end : std::min(end, from + slice - 1);
        pcre2_set_offset_limit(re_->context, last >= end ? PCRE2_UNSET : last);
        const auto began = std::chrono::steady_clock::now();
        const int rc = pcre2_match(re_->code, subject, end, from, 0, re_->data, re_->context);
        if (script::ScriptBudget::overrun()) rt::throwError(script::ScriptBudget::message());
        if (rc != PCRE2_ERROR_NOMATCH || last >= end) return rc;
        const auto took = std::chrono::steady_clock::now() - began;
        slice = took < kQuickSlice ? std::min(slice * 2, kMostStarts) : 1;
        from = last + 1;
        // A start inside a character is refused in UTF-8 mode: begin at the next one.
        if (re_->utf) from = nextCharacter(from, end);
    }
}

size_t EReg::nextCharacter(size_t from, size_t end) const {
    while (from < end && (static_cast<unsigned char>(subject_[from]) & 0xC0) == 0x80) ++from;
    return from;
}

void EReg::setSubject(std::string_view s) {
    subject_ = s;
    ++subjectSets_;
}

bool EReg::match(const rt::String& s) {
    setSubject(s.view());
    return exec(0, subject_.size());
}

bool EReg::matchSub(const rt::String& s, int32_t pos, int32_t len) {
    setSubject(s.view());
    if (pos < 0 || static_cast<size_t>(pos) > subject_.size()) rt::throwError("Invalid EReg position");
    size_t end = subject_.size();
    if (len >= 0) end = std::min(end, static_cast<size_t>(pos) + static_cast<size_t>(len));
    return exec(static_cast<size_t>(pos), end);
}

rt::Dynamic EReg::matched(int32_t n) {
    if (!matched_ || n < 0 || static_cast<size_t>(n) * 2 + 1 >= groups_.size()) rt::throwError("Invalid EReg group");
    const size_t from = groups_[2 * n], to = groups_[2 * n + 1];
    if (from == kUnset) return rt::Dynamic();
    return rt::Dynamic(subject_.substr(from, to - from));
}

rt::String EReg::matchedLeft() {
    if (!matched_) rt::throwError("No EReg match");
    return rt::String(subject_.substr(0, groups_[0]));
}

rt::String EReg::matchedRight() {
    if (!matched_) rt::throwError("No EReg match");
    return rt::String(subject_.substr(groups_[1]));
}

rt::Dynamic EReg::matchedPos() {
    if (!matched_) rt::throwError("No EReg match");
    auto pos = rt::make<rt::AnonObj>();
    pos->set("pos", rt::Dynamic(static_cast<int32_t>(groups_[0])));
    pos->set("len", rt::Dynamic(static_cast<int32_t>(groups_[1] - groups_[0])));
    return rt::Dynamic(pos);
}

rt::Ref<rt::ArrayObj> EReg::split(const rt::String& s) {
    setSubject(s.view());
    auto parts = rt::makeArray();
    size_t from = 0, offset = 0;
    while (offset <= subject_.size() && exec(offset, subject_.size())) {
        const size_t start = groups_[0], end = groups_[1];
        parts->items.emplace_back(subject_.substr(from, start - from));
        from = end;
        // An empty match moves on by one byte, so the loop always ends.
        offset = end > start ? end : end + 1;
        if (!global_) break;
    }
    parts->items.emplace_back(subject_.substr(std::min(from, subject_.size())));
    return parts;
}

std::string EReg::expand(const std::string& by) const {
    std::string out;
    for (size_t i = 0; i < by.size(); ++i) {
        if (by[i] == '$' && i + 1 < by.size()) {
            const char next = by[i + 1];
            if (next == '$') {
                out += '$';
                ++i;
                continue;
            }
            if (next >= '0' && next <= '9') {
                const size_t g = static_cast<size_t>(next - '0');
                // "$0$0..." repeats the match once per two bytes of the replacement: the
                // text is held to the run's memory as it grows, not after.
                if (2 * g + 1 < groups_.size() && groups_[2 * g] != kUnset)
                    rt::ScriptMemory::append(
                        out, std::string_view(subject_).substr(groups_[2 * g], groups_[2 * g + 1] - groups_[2 * g]));
                ++i;
                continue;
            }
        }
        out += by[i];
    }
    return out;
}

rt::String EReg::replace(const rt::String& s, const rt::String& by) {
    const std::string with = by.str();
    return map(s, rt::makeFunction([this, with](rt::Args) { return rt::Dynamic(expand(with)); }, 1));
}

rt::String EReg::map(const rt::String& s, const rt::Dynamic& f) {
    const std::string text = s.str();
    setSubject(text);
    uint64_t ours = subjectSets_;
    std::string out;
    size_t from = 0, offset = 0;
    while (offset <= text.size() && exec(offset, text.size())) {
        const size_t start = groups_[0], end = groups_[1];
        // Each match adds what the function returns, so the result may grow far past the
        // text: it is held to the run's memory as it grows.
        rt::ScriptMemory::append(out, std::string_view(text).substr(from, start - from));
        rt::ScriptMemory::append(out, rt::toText(rt::call(f, {rt::Dynamic(this)})).view());
        // The function may have run this pattern on another text: look at ours again. Only
        // then, as a copy at every match would take time of the text's length times the
        // matches'.
        if (subjectSets_ != ours) {
            setSubject(text);
            ours = subjectSets_;
        }
        from = end;
        if (end == start) {
            if (end < text.size()) out += text[end];
            from = end + 1;
        }
        offset = from;
        if (!global_) break;
    }
    if (from < text.size()) rt::ScriptMemory::append(out, std::string_view(text).substr(from));
    return rt::String(out);
}

rt::String EReg::escape(const rt::String& s) {
    static const std::string kSpecial = "\\^$.|?*+()[]{}/-";
    std::string out;
    for (char ch : s.view()) {
        if (kSpecial.find(ch) != std::string::npos) out += '\\';
        out += ch;
    }
    return rt::String(out);
}

void EReg::reflect(rt::ClassBuilder<EReg>& c) {
    c.name("EReg")
        .ctor<rt::String, rt::String>({rt::Dynamic("")})
        .method("match", &EReg::match)
        .method("matched", &EReg::matched)
        .method("matchedLeft", &EReg::matchedLeft)
        .method("matchedRight", &EReg::matchedRight)
        .method("matchedPos", &EReg::matchedPos)
        .method("matchSub", &EReg::matchSub, {rt::Dynamic(-1)})
        .method("split", &EReg::split)
        .method("replace", &EReg::replace)
        .method("map", &EReg::map)
        .staticMethod("escape", &EReg::escape);
}

}  // namespace quonda::adv
