#include "script/Names.h"

#include <deque>
#include <mutex>
#include <vector>

#include "runtime/FreshSeed.h"

namespace script {

namespace {

// Open addressing over the records, at most three quarters full: a name costs its record and
// a slot or two, where a node-based map would add a node with its own copy of the text.
struct NameTable {
    struct Slot {
        NameRec* rec = nullptr;
        size_t hash = 0;
    };
    std::mutex lock;
    std::deque<NameRec> records;  // in blocks: a record is one word, less than an allocation's overhead
    std::vector<Slot> slots = std::vector<Slot>(1024);
    size_t count = 0;

    // The slot of the text, or the empty one where it would go.
    Slot& find(std::string_view text, size_t hash) {
        const size_t mask = slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = slots[i];
            if (!s.rec || (s.hash == hash && s.rec->text.view() == text)) return s;
        }
    }

    void grow() {
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        const size_t mask = slots.size() - 1;
        for (const Slot& s : old) {
            if (!s.rec) continue;
            size_t i = s.hash & mask;
            while (slots[i].rec) i = (i + 1) & mask;
            slots[i] = s;
        }
    }
};

uint64_t tableSeed() {
    static const uint64_t seed = rt::freshSeed();
    return seed;
}

NameTable& nameTable() {
    static NameTable* table = new NameTable();  // outlives every static that holds a Name
    return *table;
}

}  // namespace

uint64_t Names::hashOf(std::string_view text) noexcept {
    // FNV-1a from the seed, then mixed so that the low bits that choose a slot depend on
    // every byte: names are a few bytes long, where a general hash costs more than the text
    // it reads.
    uint64_t h = 14695981039346656037ull ^ tableSeed();
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

Name Names::intern(std::string_view text) {
    const size_t hash = hashOf(text);
    NameTable& t = nameTable();
    std::lock_guard<std::mutex> guard(t.lock);
    if (NameTable::Slot& found = t.find(text, hash); found.rec) return found.rec;
    if ((t.count + 1) * 4 > t.slots.size() * 3) t.grow();
    NameTable::Slot& slot = t.find(text, hash);
    slot.rec = &t.records.emplace_back(NameRec{rt::String(text)});
    slot.hash = hash;
    ++t.count;
    return slot.rec;
}

}  // namespace script
