// Memory of resource items: freed blocks are kept per thread for the next items of the same
// size. Reading a definition makes dozens of rows at once and dropping it frees them, while
// the C library's allocator keeps only a few freed blocks of one size at hand; the rest go
// through its slower general paths every time.
#include "qvCore/res/qvRes.h"

#include <new>

// Under AddressSanitizer kept blocks are poisoned, so that using an item after it was freed
// is still reported.
#if defined(__SANITIZE_ADDRESS__)
#define QV_ITEM_MEMORY_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ITEM_MEMORY_POISON 1
#endif
#endif
#ifdef QV_ITEM_MEMORY_POISON
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

// Hands a block back to the allocator (with its size where the compiler has sized
// deallocation: clang before 19 has it off unless asked).
void release(void *block, [[maybe_unused]] std::size_t size) noexcept {
#ifdef __cpp_sized_deallocation
  ::operator delete(block, size);
#else
  ::operator delete(block);
#endif
}

constexpr int kSizes = 8;       // item sizes kept per thread (item classes in use)
constexpr unsigned kKept = 128; // blocks kept per size
struct Block {
  Block *next;
};
struct Slot {
  std::size_t size; // 0: unused
  Block *head;
  unsigned count;
};

// Trivially destructible, so it stays usable after the thread's destructors have run (an
// item freed then goes straight back to the allocator).
struct Cache {
  Slot slots[kSizes];
  bool armed;  // Drain is registered for this thread
  bool closed; // the thread is ending
};
thread_local Cache cache;

// Gives the kept blocks back when the thread ends.
struct Drain {
  bool armed = false;
  ~Drain() {
    for (Slot &slot : cache.slots) {
      while (slot.head) {
        Block *block = slot.head;
        ASAN_UNPOISON_MEMORY_REGION(block, slot.size);
        slot.head = block->next;
        release(block, slot.size);
      }
      slot.count = 0;
    }
    cache.closed = true;
  }
};
thread_local Drain drain;

} // namespace

void *TqvResItemInfo::operator new(std::size_t size) {
  for (Slot &slot : cache.slots) {
    if (slot.size != size)
      continue;
    if (Block *block = slot.head) {
      ASAN_UNPOISON_MEMORY_REGION(block, size);
      slot.head = block->next;
      --slot.count;
      return block;
    }
    break;
  }
  return ::operator new(size);
}

void TqvResItemInfo::operator delete(void *block, std::size_t size) noexcept {
  if (!cache.closed && size >= sizeof(Block)) {
    Slot *target = nullptr;
    for (Slot &slot : cache.slots) {
      if (slot.size == size) {
        target = &slot;
        break;
      }
      if (!target && slot.size == 0)
        target = &slot; // the first unused one, if the size has none yet
    }
    if (target && target->count < kKept) {
      if (!cache.armed) {
        drain.armed = true; // (the first use of drain registers its destructor)
        cache.armed = true;
      }
      target->size = size;
      target->head = new (block) Block{target->head};
      ++target->count;
      ASAN_POISON_MEMORY_REGION(block, size);
      return;
    }
  }
  release(block, size);
}
