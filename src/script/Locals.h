#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "runtime/MapObj.h"
#include "script/Cell.h"
#include "script/LocalsIndex.h"
#include "script/Names.h"
#include "script/NodeSpan.h"

namespace script {

// The interpreter's map from local name to cell. Scripts see it as a map keyed by String
// (get, set, exists, keys...); the interpreter reaches entries by interned name. A value
// that is no Cell (put there by a script) is read and written through its member `r`.
class Locals final : public rt::MapObj {
public:
    struct Entry {
        Name name;
        rt::Dynamic value;  // the cell, null, or whatever a script stored
        Cell* cell;         // value as a Cell, when it is one
        Entry(Name n, rt::Dynamic v, Cell* c) noexcept : name(n), value(std::move(v)), cell(c) {}
        // A cell is counted through its own reference, inline, rather than through the
        // general copy of a value: closures copy every entry of the map they are made in.
        Entry(const Entry& o) noexcept
            : name(o.name), value(o.cell ? rt::Dynamic(rt::Ref<Cell>(o.cell)) : o.value), cell(o.cell) {}
        Entry(Entry&&) noexcept = default;
        Entry& operator=(const Entry&) = default;
        Entry& operator=(Entry&&) noexcept = default;
    };
    // 32 bytes, so that the position checks of lookups divide by a shift.
    static_assert(sizeof(Entry) == 32);

    // The entry of a name, or null. Valid until the next change of the map. The entry may
    // be one this map shares (see shareFrom): only its cell may be written through it.
    [[gnu::always_inline]] Entry* find(Name n) {
        if (shared_) [[unlikely]]
            return findShared(n);
        if (!mayHold(n)) return nullptr;
        return scan(n);
    }
    // find, trying first the position remembered in hint (names are unique in a map, so an
    // entry of the same name there is the one) and remembering where the name was found.
    // A map that shares another's entries has none of its own, so the first test fails for
    // it and only then is the shared map asked.
    [[gnu::always_inline]] Entry* find(Name n, uint32_t& hint) {
        if (Entry* e = findAt(n, hint)) return e;
        return findElsewhere(n, hint);
    }
    // find(n, hint) past its first test (findAt), for a caller that has made it: the entry
    // wherever it sits, its position remembered in hint.
    [[gnu::always_inline]] Entry* findElsewhere(Name n, uint32_t& hint) {
        if (shared_) [[unlikely]]
            return findShared(n, hint);
        if (!mayHold(n)) return nullptr;
        Entry* e = scan(n);
        if (e) hint = static_cast<uint32_t>(e - entries_.data());
        return e;
    }
    // The first test of find(n, hint) alone: the entry at hint when it is of the name (one
    // of this map's own, as a map that shares another's has none), else null.
    [[gnu::always_inline]] Entry* findAt(Name n, uint32_t hint) noexcept {
        return hint < entries_.size() && entries_[hint].name == n ? &entries_[hint] : nullptr;
    }
    // Makes this empty map a copy of other (cells shared) that reads other's entries until
    // its first change: a call that declares nothing never copies the map it starts from.
    // other must not change while shared.
    void shareFrom(const Locals& other);
    // The name's cell when it holds one.
    Cell* cellOf(Name n) {
        Entry* e = find(n);
        return e ? e->cell : nullptr;
    }
    // Replaces the entry of the name, or appends one.
    void put(Name n, rt::Dynamic value) { exchange(n, std::move(value)); }
    // The same, handing back the value the entry held (null for a new entry), so that the
    // caller decides when it is released.
    // hint, when given, is tried first as by find.
    rt::Dynamic exchange(Name n, rt::Dynamic value, uint32_t* hint = nullptr);
    // Puts a new cell holding value under the name and returns it.
    // hint, when given, is tried and updated as by find.
    Cell* declare(Name n, rt::Dynamic value, uint32_t* hint = nullptr);
    // The same with spareCell (a Cell that nothing else holds) as the new cell.
    Cell* declare(Name n, rt::Dynamic value, rt::Dynamic spareCell, uint32_t* hint = nullptr);
    // Ends the name's local when nothing else holds its cell and no earlier binding comes
    // back: the entry then holds null, its emptied cell kept for the name's next
    // declaration. False (nothing changed) otherwise. hint as for find.
    // Blocks in loops end their locals pass after pass, at the entries they were declared
    // in: that case is decided here, before any further lookup.
    [[gnu::always_inline]] bool retire(Name n, uint32_t& hint) {
        if (Entry* e = ownAt(n, hint)) return retireAt(*e, hint);
        return retireFound(n, hint);
    }
    // retire of the locals that a run of declarations made, from its last back towards
    // first, each record (n, slot, old) naming one: as long as each declared a name that had
    // no cell, still sits at its slot and ends there. Stops after the first local whose
    // value carries a count (gone then holds it: its release may run code that changes the
    // map, so it is left to the caller, once the run's records are gone). Hands back how
    // many ended: blocks in loops end every local they declared pass after pass this way.
    template <class Record>
    size_t retireRun(const Record* first, const Record* last, rt::Dynamic& gone) {
        if (shared_) return 0;
        Entry* const entries = entries_.data();
        rt::Dynamic* const kept = kept_.data();
        const size_t count = std::min(entries_.size(), kept_.size());
        size_t done = 0;
        for (const Record* r = last; r != first && r[-1].old.isNull();) {
            --r;
            const uint32_t at = r->slot;
            if (at >= count) break;
            Entry& e = entries[at];
            Cell* const cell = e.cell;
            if (e.name != r->n || !cell || cell->refCount() != 1 || !kept[at].isNull()) break;
            ++done;
            e.cell = nullptr;
            new (&kept[at]) rt::Dynamic(std::move(e.value));  // over a null: nothing to release
            if (cell->r.isObject() || cell->r.isString()) {
                gone = std::move(cell->r);
                break;
            }
            new (&cell->r) rt::Dynamic();  // over a value without a count
        }
        return done;
    }
    // Puts value under the name in the cell its entry kept, as a new local, and returns the
    // cell; null (value untouched) when there is none. hint, when given, as for find.
    [[gnu::always_inline]] Cell* redeclare(Name n, rt::Dynamic& value, uint32_t* hint) {
        if (hint)
            if (Entry* e = ownAt(n, *hint)) return redeclareAt(*e, *hint, value);
        return redeclareFound(n, value, hint);
    }
    // The emptied cell kept at position at for the name's next declaration, when the entry
    // there is this map's own, of the name, and holds nothing since its last local ended;
    // null otherwise. bindKept then puts it back as the entry's new local.
    [[gnu::always_inline]] Cell* keptAt(Name n, uint32_t at) noexcept {
        if (!ownAt(n, at) || at >= kept_.size() || kept_[at].isNull() || !entries_[at].value.isNull()) return nullptr;
        return static_cast<Cell*>(kept_[at].asObject());  // kept only from entries' cells
    }
    [[gnu::always_inline]] void bindKept(uint32_t at, Cell* cell) noexcept {
        Entry& e = entries_[at];
        e.value = std::move(kept_[at]);
        e.cell = cell;
    }
    // How many positions from first on have both an entry and a place for a kept cell: those
    // that declareKeptAt may be asked for. 0 for a map that shares another's entries.
    [[gnu::always_inline]] size_t keptRoom(uint32_t first) const noexcept {
        if (shared_) return 0;
        const size_t count = std::min(entries_.size(), kept_.size());
        return first < count ? count - first : 0;
    }
    // keptAt and bindKept in one, the new local holding a copy of value, for position at
    // within keptRoom: blocks in loops declare their runs of locals this way. False (nothing
    // changed) when the entry there is not of the name or kept no cell.
    [[gnu::always_inline]] bool declareKeptAt(Name n, uint32_t at, const rt::Dynamic& value) noexcept {
        Entry& e = entries_[at];
        rt::Dynamic& k = kept_[at];
        if (e.name != n || !e.value.isNull() || k.isNull()) return false;
        auto* cell = static_cast<Cell*>(k.asObject());  // kept only from entries' cells
        // A kept cell was emptied and its entry holds null: built over them, nothing is
        // released.
        new (&cell->r) rt::Dynamic(value);
        new (&e.value) rt::Dynamic(std::move(k));
        e.cell = cell;
        return true;
    }
    // The map's own entries and their count; null for a map that shares another's.
    [[gnu::always_inline]] const Entry* ownEntries(size_t& count) const noexcept {
        count = shared_ ? 0 : entries_.size();
        return shared_ ? nullptr : entries_.data();
    }
    // A new map with the same entries (cells shared, not copied).
    rt::Ref<Locals> duplicate() const;
    // duplicate with only the entries of the given names, and of every name that is no
    // identifier (one a script put by name): what a closure whose body reaches its locals
    // by those names only can ever see. The entries keep their order. hints holds one
    // position per name, tried first and updated as by find (read and written whole: the
    // closures of one tree may be made on several threads).
    rt::Ref<Locals> duplicateNamed(NodeSpan<Name> names, NodeSpan<uint32_t> hints) const;
    // Closures made in a loop make and drop a map each pass: an ended map's storage, and its
    // entries' once emptied, are kept per thread for the next maps.
    ~Locals() override;
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;
    // Drops every entry and keeps the storage, for a map that is about to be used again.
    // Emptied cells that only this map held go to spareCells while it has fewer than most.
    void dropAll(std::vector<rt::Dynamic>& spareCells, size_t most);
    // Empties every cell but keeps the entries, for a map that is about to serve the next
    // call of a function with the same parameters; false when a cell is held elsewhere or
    // an entry holds none, the cells before it emptied already (as dropAll, which the
    // caller then asks for, would empty them).
    bool emptyCells() {
        if (shared_ || !index_.empty()) return false;
        for (Entry& e : entries_) {
            if (!e.cell || e.cell->refCount() != 1) return false;
            rt::Dynamic gone = std::move(e.cell->r);
        }
        return true;
    }
    const std::vector<Entry>& entries() const noexcept { return shared_ ? shared_->entries_ : entries_; }

    rt::Dynamic mapGet(const rt::Dynamic& key) const override;
    void mapSet(const rt::Dynamic& key, rt::Dynamic value) override;
    bool mapExists(const rt::Dynamic& key) const override;
    bool mapRemove(const rt::Dynamic& key) override;
    std::vector<rt::Dynamic> mapKeys() const override;
    std::vector<rt::Dynamic> mapValues() const override;
    void mapClear() override;
    rt::Ref<rt::MapObj> mapCopy() const override;
    size_t size() const override { return entries().size(); }
    const rt::BuiltinTable* builtins() const override;
    void traverse(rt::Tracer& t) override;
    void clearReferences() override { mapClear(); }

private:
    // Past this many entries lookups go through a hash index instead of a scan.
    static constexpr size_t kIndexFrom = 24;
    // duplicateNamed finds up to this many names where their hints point, more by a walk of
    // the entries.
    static constexpr size_t kMostHinted = 8;
    // One bit per name, of 64, that some entry's name sets: a name whose bit is clear has
    // no entry, which answers a global's lookup without a scan of the locals.
    static uint64_t nameBit(Name n) noexcept {
        return uint64_t{1} << ((reinterpret_cast<uintptr_t>(n) * 0x9E3779B97F4A7C15ull) >> 58);
    }
    bool mayHold(Name n) const noexcept { return (names_ & nameBit(n)) != 0; }
    // The entry at position at when it is this map's own (none shared) and of the name.
    Entry* ownAt(Name n, uint32_t at) noexcept {
        return !shared_ && at < entries_.size() && entries_[at].name == n ? &entries_[at] : nullptr;
    }
    // retire and redeclare of the own entry e at position at, and their lookups.
    [[gnu::always_inline]] bool retireAt(Entry& e, size_t at) {
        if (!e.cell || e.cell->refCount() != 1 || (at < kept_.size() && !kept_[at].isNull())) return false;
        rt::Dynamic gone = std::move(e.cell->r);  // released after the entry is consistent
        if (at >= kept_.size()) kept_.resize(at + 1);
        kept_[at] = std::move(e.value);
        e.cell = nullptr;
        return true;
    }
    [[gnu::always_inline]] Cell* redeclareAt(Entry& e, size_t at, rt::Dynamic& value) {
        if (at >= kept_.size() || kept_[at].isNull()) return nullptr;
        auto* cell = static_cast<Cell*>(kept_[at].asObject());  // kept only from entries' cells
        cell->r = std::move(value);
        rt::Dynamic old = std::move(e.value);  // released after the entry is consistent
        e.value = std::move(kept_[at]);
        e.cell = cell;
        return cell;
    }
    [[gnu::noinline]] bool retireFound(Name n, uint32_t& hint);
    [[gnu::noinline]] Cell* redeclareFound(Name n, rt::Dynamic& value, uint32_t* hint);
    // Appends an entry, keeping the index and the name bits.
    void append(Entry e);
    // A new empty map with room for count entries (storage an ended map left, if any).
    static rt::Ref<Locals> withRoom(size_t count);
    // Whether an entry's name is no identifier, as only a write by name makes one.
    bool holdsOddNames() const;
    const Entry* findConst(Name n) const { return const_cast<Locals*>(this)->find(n); }
    void reindex();
    // find in the shared map.
    [[gnu::noinline]] Entry* findShared(Name n);
    [[gnu::noinline]] Entry* findShared(Name n, uint32_t& hint);
    // find in this map's own entries.
    Entry* scan(Name n) {
        if (!index_.empty()) [[unlikely]]
            return findIndexed(n);
        for (size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].name == n) return &entries_[i];
        return nullptr;
    }
    // scan through the hash index.
    [[gnu::noinline]] Entry* findIndexed(Name n);
    // Gives a map that shares another's entries copies of its own, before a change.
    void own() {
        if (shared_) ownShared();
    }
    void ownShared();
    // Makes entries_ hold other's entries.
    void copyEntries(const Locals& other);
    // Appends copies of other's own entries, which entries_ has the room for.
    void appendCopies(const Locals& other);
    Cell* bind(Name n, rt::Dynamic held, Cell* raw, uint32_t* hint);

    std::vector<Entry> entries_;
    // By position, the emptied cells that nothing else holds, left by an entry's last local
    // when its block ended, for the name's next declaration (blocks in loops declare the
    // same names pass after pass); shorter than entries_ past the last one. Not part of the
    // map: copies leave them behind.
    std::vector<rt::Dynamic> kept_;
    LocalsIndex index_;
    // The bits of every name entries_ held since it was last emptied (removals keep them).
    uint64_t names_ = 0;
    // holdsOddNames, worked out on demand: -1 until then and again once an entry is added.
    mutable int8_t oddNames_ = -1;
    // The map whose entries this one reads until its first change, or null once it has
    // entries of its own.
    rt::Ref<Locals> shared_;
};

}  // namespace script
