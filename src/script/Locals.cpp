/*
 * Stores a map's entries in insertion order, finds them by scan or, in larger maps, through a hash
 * index, and recycles the storage of ended maps per thread. A map may read the entries of another
 * until its first change; each changing operation therefore calls own() before it looks for an
 * entry. The positions in entries_, kept_ and index_ have to agree, so whatever removes or copies
 * entries adjusts all three. Old values are moved out first and released last, because a release
 * can end further objects while the map is still being changed.
 */
#include "script/Locals.h"

#include <atomic>

#include "runtime/MapMembers.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"
#include "script/SpareBlocks.h"
#include "script/ThreadSpares.h"

namespace script {

namespace {

// A name the parser reads as an identifier: a letter or "_", then letters, digits and "_".
bool isIdentifier(std::string_view text) {
    // Works byte by byte on ASCII: "x1" passes, while "1x", "a-b", the empty text and anything
    // with an accented letter fail.
    if (text.empty()) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!letter(text[0])) return false;
    for (char c : text.substr(1))
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// Entries are matched by pointer, so each key that a script passes is turned into text and
// interned, even for a mere lookup.
Name localsKeyName(const rt::Dynamic& key) {
    return Names::intern(rt::toText(key).view());
}

// The storage that ended maps leave to the next ones on their thread. A few of each are
// enough for the maps made and dropped pass after pass; larger entry lists are let go.
struct LocalsSpares {
    // Bounds what a thread holds back: 16 lists of at most 64 entries of 32 bytes come to 32 KB.
    static constexpr size_t kMost = 16;
    static constexpr size_t kMostEntries = 64;
    SpareBlocks<sizeof(Locals), kMost> objects;
    std::vector<std::vector<Locals::Entry>> entryLists;
    // Room for every list that may be kept, so the push_back in ~Locals does not allocate.
    LocalsSpares() { entryLists.reserve(kMost); }
    ~LocalsSpares() {
        // The lists were marked as unusable while they waited; the marks have to go before the
        // vectors free their memory.
        for (std::vector<Locals::Entry>& l : entryLists) unpoisonEntries(l);
    }
    static void unpoisonEntries(const std::vector<Locals::Entry>& l) {
        unpoisonSpare(l.data(), l.capacity() * sizeof(Locals::Entry));
    }
};

using Spares = ThreadSpares<LocalsSpares>;

}  // namespace

// Every block is interchangeable: the class is final, so each has the size of one Locals, and each
// first came from RefObj's allocator. That is why operator delete may either keep a block or hand
// it back there.
void* Locals::operator new(size_t size) {
    if (LocalsSpares* s = Spares::get())
        if (void* p = s->objects.take()) return p;
    return rt::RefObj::operator new(size);  // charged to the script memory
}

void Locals::operator delete(void* p, size_t size) noexcept {
    if (LocalsSpares* s = Spares::get(); s && s->objects.keep(p)) return;
    rt::RefObj::operator delete(p, size);
}

Locals::~Locals() {
    // Read before the clearing, although clear() leaves the capacity as it is. Storage of more
    // than 64 entries is freed with the vector.
    const size_t room = entries_.capacity();
    if (room == 0 || room > LocalsSpares::kMostEntries) return;
    // Emptied first: a value it lets go may end further maps, which keep theirs meanwhile.
    entries_.clear();
    // Looked up only after the clearing, since maps that ended during it may have filled the list
    // of spares.
    LocalsSpares* s = Spares::get();
    if (!s || s->entryLists.size() >= LocalsSpares::kMost) return;
    poisonSpare(entries_.data(), room * sizeof(Entry));
    s->entryLists.push_back(std::move(entries_));
}

void Locals::shareFrom(const Locals& other) {
    // Follows an existing share to its source, so sharing is one step deep: a shared map has
    // entries of its own. entries() and duplicate() rely on this. An empty source is not shared at
    // all.
    const Locals* from = other.shared_ ? other.shared_.get() : &other;
    if (from->entries_.empty()) return;
    shared_ = rt::Ref<Locals>(const_cast<Locals*>(from));
}

Locals::Entry* Locals::findShared(Name n) {
    return shared_->find(n);
}

Locals::Entry* Locals::findShared(Name n, uint32_t& hint) {
    return shared_->find(n, hint);
}

Locals::Entry* Locals::findIndexed(Name n) {
    // The index holds positions, not pointers, so it stays right when entries_ grows and moves.
    const uint32_t* at = index_.find(n);
    return at ? &entries_[*at] : nullptr;
}

void Locals::ownShared() {
    // Taking the reference out first makes this map an owner again and keeps the source alive
    // while it is copied. The copy has the same order, so the source's index and any remembered
    // hints fit it unchanged.
    rt::Ref<Locals> from = std::move(shared_);
    copyEntries(*from);
    if (!from->index_.empty()) index_ = from->index_;
}

rt::Dynamic Locals::exchange(Name n, rt::Dynamic value, uint32_t* hint) {
    own();
    // Worked out before value is moved into the entry; it is null when a script stored something
    // that is no cell.
    Cell* cell = Cell::of(value);
    if (Entry* e = hint ? find(n, *hint) : find(n)) {
        rt::Dynamic old = std::move(e->value);  // released after the entry is consistent
        e->value = std::move(value);
        e->cell = cell;
        return old;
    }
    append(Entry{n, std::move(value), cell});
    return rt::Dynamic();
}

// Expects a map that owns its entries and a name not yet in it. Up to 24 entries there is no
// index; the 25th builds it for all, and later ones are added singly.
void Locals::append(Entry e) {
    names_ |= nameBit(e.name);
    oddNames_ = -1;
    entries_.push_back(std::move(e));
    if (!index_.empty())
        index_.emplace(entries_.back().name, static_cast<uint32_t>(entries_.size() - 1));
    else if (entries_.size() > kIndexFrom)
        reindex();
}

Cell* Locals::declare(Name n, rt::Dynamic value, uint32_t* hint) {
    rt::Ref<Cell> cell = rt::make<Cell>(std::move(value));
    Cell* raw = cell.get();
    return bind(n, rt::Dynamic(std::move(cell)), raw, hint);
}

Cell* Locals::declare(Name n, rt::Dynamic value, rt::Dynamic spareCell, uint32_t* hint) {
    // Spare cells come from entries whose cell pointer was set, so they are Cells.
    auto* raw = static_cast<Cell*>(spareCell.asObject());
    raw->r = std::move(value);
    return bind(n, std::move(spareCell), raw, hint);
}

// Shared end of both declare forms. A new entry's position is written to hint, so the next
// declaration at the same place finds it without a scan.
Cell* Locals::bind(Name n, rt::Dynamic held, Cell* raw, uint32_t* hint) {
    own();
    if (Entry* e = hint ? find(n, *hint) : find(n)) {
        rt::Dynamic old = std::move(e->value);  // released after the entry is consistent
        e->value = std::move(held);
        e->cell = raw;
        return raw;
    }
    append(Entry{n, std::move(held), raw});
    if (hint) *hint = static_cast<uint32_t>(entries_.size() - 1);
    return raw;
}

rt::Ref<Locals> Locals::withRoom(size_t count) {
    auto copy = rt::make<Locals>();
    if (LocalsSpares* s = Spares::get(); s && !s->entryLists.empty()) {
        // Must precede any use of the storage, the reserve below included. That reserve allocates
        // only when the spare list is smaller than count.
        LocalsSpares::unpoisonEntries(s->entryLists.back());
        copy->entries_ = std::move(s->entryLists.back());
        s->entryLists.pop_back();
    }
    copy->entries_.reserve(count);
    return copy;
}

rt::Ref<Locals> Locals::duplicate() const {
    // Room for the parameters and declarations a function call adds.
    const Locals* from = shared_ ? shared_.get() : this;
    rt::Ref<Locals> copy = withRoom(from->entries_.size() + 4);
    copy->appendCopies(*from);
    if (!from->index_.empty()) copy->index_ = from->index_;
    return copy;
}

// Takes the whole map once the names reach three quarters of the entries: with 10 entries, 8 names
// (32 against 30) copy everything, 7 names (28) are picked singly. An empty map always takes the
// first way.
rt::Ref<Locals> Locals::duplicateNamed(NodeSpan<Name> names, NodeSpan<uint32_t> hints) const {
    const Locals* from = shared_ ? shared_.get() : this;
    // Choosing costs more than it saves when most entries are wanted, and a map that holds
    // a name no identifier can be (one put by name) is copied whole.
    if (names.size() * 4 >= from->entries_.size() * 3 || from->holdsOddNames()) return duplicate();
    if (names.size() <= kMostHinted) {
        // The positions of the names' entries, in the map's order.
        uint32_t at[kMostHinted];
        size_t found = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            // Relaxed order is enough because a hint is only a guess: find checks the name at that
            // position, and a stale hint costs no more than a search.
            std::atomic_ref<uint32_t> remembered(hints[i]);
            uint32_t hint = remembered.load(std::memory_order_relaxed);
            const Entry* e = const_cast<Locals*>(from)->find(names[i], hint);
            if (!e) continue;
            remembered.store(hint, std::memory_order_relaxed);
            // Insertion by position: with 2 and 7 found so far and 5 new, j stops at 1, 7 moves
            // up, and the list reads 2, 5, 7.
            size_t j = found;
            while (j > 0 && at[j - 1] > hint) --j;
            if (j > 0 && at[j - 1] == hint) continue;  // a name listed twice
            std::copy_backward(at + j, at + found, at + found + 1);
            at[j] = hint;
            ++found;
        }
        rt::Ref<Locals> copy = withRoom(found + 4);
        for (size_t i = 0; i < found; ++i) copy->append(from->entries_[at[i]]);
        return copy;
    }
    // A clear bit rules an entry out at once. A set bit proves nothing, since many names share the
    // 64 bits, so the names are then compared one by one.
    uint64_t wanted = 0;
    for (Name n : names) wanted |= nameBit(n);
    rt::Ref<Locals> copy = withRoom(names.size() + 4);
    for (const Entry& e : from->entries_) {
        if (!(wanted & nameBit(e.name))) continue;
        for (Name n : names) {
            if (n != e.name) continue;
            copy->append(e);
            break;
        }
    }
    return copy;
}

// Removing entries does not reset the answer. A remembered 1 may outlive the odd name, which only
// makes duplicateNamed copy the whole map.
bool Locals::holdsOddNames() const {
    if (oddNames_ < 0) {
        oddNames_ = 0;
        for (const Entry& e : entries_)
            if (!isIdentifier(e.name->text.view())) oddNames_ = 1;
    }
    return oddNames_ != 0;
}

void Locals::copyEntries(const Locals& other) {
    entries_.clear();
    kept_.clear();
    names_ = 0;
    entries_.reserve(other.entries_.size());
    appendCopies(other);
}

// Bypasses append() and so leaves index_ alone; duplicate() and ownShared() copy the index
// themselves afterwards.
void Locals::appendCopies(const Locals& other) {
    // other's name bits cover its entries: they serve the copy as they stand.
    names_ |= other.names_;
    oddNames_ = -1;
    entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
}

// When own() has just copied a shared map that lives on, each cell is held by both maps, its count
// is at least 2, and retireAt declines.
bool Locals::retireFound(Name n, uint32_t& hint) {
    own();
    Entry* found = find(n, hint);
    if (!found) return false;
    return retireAt(*found, static_cast<size_t>(found - entries_.data()));
}

Cell* Locals::redeclareFound(Name n, rt::Dynamic& value, uint32_t* hint) {
    own();
    Entry* found = hint ? find(n, *hint) : find(n);
    if (!found) return nullptr;
    return redeclareAt(*found, static_cast<size_t>(found - entries_.data()), value);
}

void Locals::dropAll(std::vector<rt::Dynamic>& spareCells, size_t most) {
    shared_ = nullptr;
    // Kept cells were emptied when their local ended, so they can be passed on directly.
    for (rt::Dynamic& k : kept_)
        if (!k.isNull() && spareCells.size() < most) spareCells.push_back(std::move(k));
    kept_.clear();
    for (Entry& e : entries_) {
        if (spareCells.size() >= most) break;
        // A count of 1 means the entry's own reference is the only one; a cell that a closure
        // still holds must keep its value.
        if (!e.cell || e.cell->refCount() != 1) continue;
        // Emptied before it is kept, as it would be had it gone.
        rt::Dynamic gone = std::move(e.cell->r);
        e.cell = nullptr;
        spareCells.push_back(std::move(e.value));
    }
    entries_.clear();
    names_ = 0;
    index_.clear();
}

void Locals::reindex() {
    index_.clear();
    // Dropping from 25 entries to 24 leaves the index empty, which sends lookups back to the scan.
    if (entries_.size() <= kIndexFrom) return;
    for (size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].name] = static_cast<uint32_t>(i);
}

rt::Dynamic Locals::mapGet(const rt::Dynamic& key) const {
    const Entry* e = findConst(localsKeyName(key));
    return e ? e->value : rt::Dynamic();
}

void Locals::mapSet(const rt::Dynamic& key, rt::Dynamic value) {
    put(localsKeyName(key), std::move(value));
}

bool Locals::mapExists(const rt::Dynamic& key) const {
    return findConst(localsKeyName(key)) != nullptr;
}

bool Locals::mapRemove(const rt::Dynamic& key) {
    own();
    Name n = localsKeyName(key);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name != n) continue;
        // Held until return, so its value is released when entries, kept cells and index agree
        // again. Later entries move down one position, hence the matching erase in kept_ and the
        // new index.
        Entry gone = std::move(entries_[i]);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < kept_.size()) kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
        reindex();
        return true;
    }
    return false;
}

std::vector<rt::Dynamic> Locals::mapKeys() const {
    std::vector<rt::Dynamic> out;
    for (const Entry& e : entries()) out.emplace_back(e.name->text);
    return out;
}

// Same order as mapKeys, so callers can pair the two by position. The values are the cells
// themselves, not what they hold.
std::vector<rt::Dynamic> Locals::mapValues() const {
    std::vector<rt::Dynamic> out;
    for (const Entry& e : entries()) out.push_back(e.value);
    return out;
}

// Everything is moved into locals first, so whatever the releases at the end set off finds the map
// already empty. A shared source only loses one reference; its entries stay.
void Locals::mapClear() {
    std::vector<Entry> old;
    old.swap(entries_);
    names_ = 0;
    std::vector<rt::Dynamic> oldKept;
    oldKept.swap(kept_);
    index_.clear();
    rt::Ref<Locals> wasShared = std::move(shared_);
}

rt::Ref<rt::MapObj> Locals::mapCopy() const {
    return duplicate();
}

const rt::BuiltinTable* Locals::builtins() const {
    return &rt::stringMapMembers();
}

// Kept cells and the shared map are visited too, as this map holds references to them. The raw
// cell pointer is not counted, so it has to be reset once its value is gone.
void Locals::traverse(rt::Tracer& t) {
    t(shared_);
    for (rt::Dynamic& k : kept_) t(k);
    for (Entry& e : entries_) {
        t(e.value);
        if (e.value.isNull()) e.cell = nullptr;  // a clearing walk dropped it
    }
}

}  // namespace script
