#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace script {

// A name or operator text held by expression nodes: one word pointing to a counted record, so
// that a large tree holds each distinct text of a parse once (ExprTextTable) instead of a
// string in every node. Reads as the string it holds; compares by content. The empty text
// needs no record.
class ExprText {
public:
    ExprText() noexcept = default;
    ExprText(std::string_view text) : rec_(text.empty() ? nullptr : Rec::make(text, 0)) {}
    ExprText(const std::string& text) : ExprText(std::string_view(text)) {}
    ExprText(const char* text) : ExprText(std::string_view(text)) {}
    ExprText(const ExprText& o) noexcept : rec_(o.rec_) { retain(); }
    ExprText(ExprText&& o) noexcept : rec_(o.rec_) { o.rec_ = nullptr; }
    // Inline: tokens and constants without text move and go all the time.
    ExprText& operator=(const ExprText& o) noexcept {
        o.retain();  // first, so that a self-assignment keeps the record
        release();
        rec_ = o.rec_;
        return *this;
    }
    ExprText& operator=(ExprText&& o) noexcept {
        if (this != &o) {
            release();
            rec_ = o.rec_;
            o.rec_ = nullptr;
        }
        return *this;
    }
    ~ExprText() { release(); }

    // Records are shared, so appending makes a new one.
    ExprText& operator+=(std::string_view more) { return *this = ExprText(str() + std::string(more)); }

    // A record of its own even for the empty text, told apart from every other by identity.
    static ExprText fresh(std::string_view text);

    const std::string& str() const noexcept { return rec_ ? rec_->text : emptyText(); }
    operator const std::string&() const noexcept { return str(); }
    operator std::string_view() const noexcept { return str(); }

    bool empty() const noexcept { return str().empty(); }
    size_t size() const noexcept { return str().size(); }
    size_t length() const noexcept { return str().size(); }
    const char* data() const noexcept { return str().data(); }
    const char* c_str() const noexcept { return str().c_str(); }
    char operator[](size_t i) const noexcept { return str()[i]; }
    char front() const noexcept { return str().front(); }
    char back() const noexcept { return str().back(); }
    std::string::const_iterator begin() const noexcept { return str().begin(); }
    std::string::const_iterator end() const noexcept { return str().end(); }
    size_t find(char c, size_t from = 0) const noexcept { return str().find(c, from); }

    // Whether both hold the same record (or both none).
    bool sameRecord(const ExprText& o) const noexcept { return rec_ == o.rec_; }
    bool hasRecord() const noexcept { return rec_ != nullptr; }

    friend bool operator==(const ExprText& a, const ExprText& b) noexcept {
        return a.rec_ == b.rec_ || a.str() == b.str();
    }
    friend bool operator==(const ExprText& a, std::string_view b) noexcept { return a.str() == b; }
    friend bool operator==(const ExprText& a, const std::string& b) noexcept { return a.str() == b; }
    friend bool operator==(const ExprText& a, const char* b) noexcept { return a.str() == b; }

    friend std::string operator+(const ExprText& a, const ExprText& b) { return a.str() + b.str(); }
    friend std::string operator+(const std::string& a, const ExprText& b) { return a + b.str(); }
    friend std::string operator+(std::string&& a, const ExprText& b) { return std::move(a) + b.str(); }
    friend std::string operator+(const ExprText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const char* a, const ExprText& b) { return a + b.str(); }
    friend std::string operator+(const ExprText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(char a, const ExprText& b) { return a + b.str(); }
    friend std::string operator+(const ExprText& a, char b) { return a.str() + b; }
    friend std::ostream& operator<<(std::ostream& out, const ExprText& t);

private:
    friend class ExprTextTable;

    struct Rec {
        std::atomic<uint32_t> refs{1};
        uint32_t hash = 0;  // ExprTextTable's, for the records it made
        std::string text;
        static Rec* make(std::string_view text, uint32_t hash);
    };
    explicit ExprText(Rec* rec) noexcept : rec_(rec) {}
    static const std::string& emptyText() noexcept;
    void retain() const noexcept {
        if (rec_) rec_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept {
        if (rec_) drop();
    }
    // Lets go of the record, the last holder freeing it.
    void drop() noexcept;

    Rec* rec_ = nullptr;
};

}  // namespace script
