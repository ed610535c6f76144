#pragma once
// Handles for the device-context layer's objects. A handle packs a kind
// tag, a generation and a slot index, so a stale or made-up value is
// recognised instead of reaching freed memory.

#include <cstdint>
#include <utility>
#include <vector>

namespace platform::handles {

constexpr std::uint32_t kKindShift = 30;
constexpr std::uint32_t kGenShift = 16;
constexpr std::uint32_t kGenMask = 0x3FFF;
constexpr std::uint32_t kIndexMask = 0xFFFF;
enum Kind : std::uint32_t { kDcKind = 1, kBitmapKind = 2 };

inline std::uint32_t Pack(Kind kind, std::uint32_t gen, std::uint32_t index) {
    return (kind << kKindShift) | ((gen & kGenMask) << kGenShift) | ((index + 1) & kIndexMask);
}

// Objects of one kind in slots that are reused; a slot's generation moves
// on with each reuse, so an old handle to it no longer matches.
template <typename T>
class Table {
public:
    // The new object's handle, or 0 when every slot is taken.
    std::uint32_t Add(Kind kind, T object) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= kIndexMask) return 0;
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.gen = (s.gen + 1) & kGenMask;
        s.live = true;
        s.object = std::move(object);
        return Pack(kind, s.gen, index);
    }

    T* Find(Kind kind, std::uint32_t handle) {
        if ((handle >> kKindShift) != kind) return nullptr;
        const std::uint32_t index1 = handle & kIndexMask;
        if (index1 == 0 || index1 > slots_.size()) return nullptr;
        Slot& s = slots_[index1 - 1];
        if (!s.live || s.gen != ((handle >> kGenShift) & kGenMask)) return nullptr;
        return &s.object;
    }

    // `handle` must be live (Find gave its object).
    void Remove(std::uint32_t handle) {
        const std::uint32_t index = (handle & kIndexMask) - 1;
        slots_[index].live = false;
        slots_[index].object = T{};
        free_.push_back(index);
    }

    template <typename F>
    void ForEach(F f) {
        for (Slot& s : slots_)
            if (s.live) f(s.object);
    }

    template <typename Pred>
    int Count(Pred pred) const {
        int n = 0;
        for (const Slot& s : slots_)
            if (s.live && pred(s.object)) ++n;
        return n;
    }

private:
    struct Slot {
        std::uint32_t gen = 0;
        bool live = false;
        T object;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace platform::handles
