// The table behind every kind of 16-bit handle: windows, menus, GDI objects
// and global memory blocks. Internal to w16; not part of the program's interface.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "w16/types.h"

// Handle values are Base + Step * slot for Count slots, a range of their own
// per kind, so a handle of one kind never names an object of another. Slots
// are first taken once each, in order; freed ones are reused only after
// that, oldest first, so a stale handle names a new object as late as
// possible. A slot holds a value that tests false when empty: a pointer, or a
// record with an operator bool. The range is part of the type, so a lookup
// compares against constants. Constant-initialised: usable from static
// constructors.
template <class Slot, WORD Base, size_t Count, unsigned Step = 1>
class HandleTable {
    static_assert(Count > 0 && Base > 0 && Base + (Count - 1) * Step <= 0xFFFF, "handles are nonzero 16-bit values");

public:
    // The new handle, or 0 when every handle is taken (the value is dropped).
    WORD add(Slot value) {
        size_t index;
        if (slots_.size() < Count) {
            index = slots_.size();
            slots_.emplace_back();
        } else if (freedCount_ != 0) {
            index = takeFreed();
        } else {
            return 0;
        }
        slots_[index] = std::move(value);
        live_++;
        return (WORD)(Base + index * Step);
    }

    // The occupied slot a handle names, or null. Looked up on nearly every call.
    Slot* find(WORD handle) {
        size_t index = indexOf(handle);
        return index < slots_.size() && slots_[index] ? &slots_[index] : nullptr;
    }

    // For slots that hold pointers: the object a handle names, or null.
    auto get(WORD handle) const {
        size_t index = indexOf(handle);
        return index < slots_.size() && slots_[index] ? std::to_address(slots_[index]) : nullptr;
    }

    // Empties the slot (an owning slot deletes its object); the handle waits
    // its turn to be handed out again.
    void remove(WORD handle) {
        if (Slot* slot = find(handle)) remove(slot);
    }
    // The same for a slot find() gave.
    void remove(Slot* slot) {
        // The object goes last, with the table in order again.
        [[maybe_unused]] Slot gone = std::exchange(*slot, Slot{});
        putFreed((size_t)(slot - slots_.data()));
        live_--;
    }

    // A parked object keeps its handle but is not live: find() refuses the
    // handle and add() never hands it out, until unpark() brings it back.
    void park(WORD handle) {
        Slot* slot = find(handle);
        if (!slot) return;
        parked_.emplace_back(handle, std::move(*slot));
        *slot = Slot{};
        live_--;
    }
    Slot* unpark(WORD handle) {
        for (size_t i = parked_.size(); i-- > 0;) {  // the last parked is the likeliest
            if (parked_[i].first != handle) continue;
            Slot& slot = slots_[indexOf(handle)];
            slot = std::move(parked_[i].second);
            if (i + 1 != parked_.size()) parked_[i] = std::move(parked_.back());
            parked_.pop_back();
            live_++;
            return &slot;
        }
        return nullptr;
    }

    size_t live() const { return live_; }

    // Visits live objects in slot order; `visit` may remove the one it is given.
    template <class F>
    void forEach(F visit) const {
        for (size_t i = 0; i < slots_.size(); i++)
            if (slots_[i]) visit(slots_[i]);
    }

private:
    // Handles below the base wrap to an index past every slot.
    size_t indexOf(WORD handle) const {
        unsigned offset = (unsigned)handle - Base;
        return offset % Step ? (size_t)-1 : offset / Step;
    }
    // Freed slots queue in a ring that grows as it fills: no slot is in it
    // twice, so it never needs more than the slots taken so far, and a session
    // that frees a few handles does not pay for a ring of every handle.
    void putFreed(size_t index) {
        if (freedCount_ == freed_.size()) growFreed();
        size_t tail = freedHead_ + freedCount_;
        freed_[tail < freed_.size() ? tail : tail - freed_.size()] = (WORD)index;
        freedCount_++;
    }
    // The queue keeps its order, oldest first from the start of the new ring.
    void growFreed() {
        std::vector<WORD> grown(freed_.empty() ? 64 : freed_.size() * 2);
        for (size_t i = 0; i < freedCount_; i++) grown[i] = freed_[(freedHead_ + i) % freed_.size()];
        freed_ = std::move(grown);
        freedHead_ = 0;
    }
    size_t takeFreed() {
        size_t index = freed_[freedHead_];
        freedHead_ = freedHead_ + 1 < freed_.size() ? freedHead_ + 1 : 0;
        freedCount_--;
        return index;
    }

    std::vector<Slot> slots_;
    std::vector<WORD> freed_;
    size_t freedHead_ = 0, freedCount_ = 0;
    std::vector<std::pair<WORD, Slot>> parked_;
    size_t live_ = 0;
};
