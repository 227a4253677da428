/*
 * Serves a script engine's memory from two sources. A request of up to 1024 bytes is rounded up to
 * a multiple of 16 and taken from its class's free list, or carved from the current chunk when
 * that list is empty; a larger one goes to malloc. The header before each block tells Free and
 * Realloc which source it came from.
 */
#include "skin/ScriptHeap.h"

#include <cstdlib>
#include <cstring>

// Under AddressSanitizer a free block is poisoned until it is handed out
// again, so a use after free inside the pool is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define QM_SCRIPT_HEAP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_SCRIPT_HEAP_ASAN 1
#endif
#endif
#ifdef QM_SCRIPT_HEAP_ASAN
#include <sanitizer/asan_interface.h>
#define QM_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define QM_POISON(p, n) ((void)(p), (void)(n))
#define QM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace du {

namespace {

// Every block is preceded by its header: the class of a small block, or
// kLarge and the size asked for of a system block.
struct alignas(16) Header {
  std::size_t cls;
  std::size_t size;
};
static_assert(sizeof(Header) == 16);

constexpr std::size_t kLarge = ~std::size_t{0};

Header* HeaderOf(void* block) { return static_cast<Header*>(block) - 1; }

}  // namespace

ScriptHeap::~ScriptHeap() {
  for (void* chunk : m_chunks) {
    QM_UNPOISON(chunk, kChunk);
    std::free(chunk);
  }
}

char* ScriptHeap::Carve(std::size_t bytes) {
  // Both pointers start null, so the first call finds no room and gets a chunk. A request is at
  // most 1040 bytes with its header, so a new chunk fits it.
  if (static_cast<std::size_t>(m_end - m_next) < bytes) {
    void* chunk = std::malloc(kChunk);
    if (!chunk) return nullptr;
    m_chunks.push_back(chunk);
    m_next = static_cast<char*>(chunk);
    m_end = m_next + kChunk;
  }
  char* at = m_next;
  m_next += bytes;
  return at;
}

void* ScriptHeap::Alloc(std::size_t size) {
  if (size == 0) return nullptr;
  // Sizes 1 to 16 give class 0, 1024 gives 63; 1025 gives 64 and goes to malloc.
  const std::size_t cls = (size - 1) / kStep;
  if (cls >= kClasses) {
    if (size > ~std::size_t{0} - sizeof(Header)) return nullptr;
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (!h) return nullptr;
    *h = {kLarge, size};
    return h + 1;
  }
  if (FreeBlock* b = m_free[cls]) {
    QM_UNPOISON(b, (cls + 1) * kStep);
    m_free[cls] = b->next;
    return b;
  }
  auto* h = reinterpret_cast<Header*>(Carve(sizeof(Header) + (cls + 1) * kStep));
  if (!h) return nullptr;
  *h = {cls, 0};
  return h + 1;
}

void ScriptHeap::Free(void* block) {
  if (!block) return;
  Header* h = HeaderOf(block);
  if (h->cls == kLarge) {
    std::free(h);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = m_free[h->cls];
  m_free[h->cls] = b;
  // Poisoning comes last, since the link above is written into the block itself; the header stays
  // readable.
  QM_POISON(b, (h->cls + 1) * kStep);
}

void* ScriptHeap::Realloc(void* block, std::size_t size) {
  if (!block) return Alloc(size);
  if (size == 0) {
    Free(block);
    return nullptr;
  }
  Header* h = HeaderOf(block);
  // A 20-byte request has class 1 and capacity 32, so it can grow to 32 in place.
  const std::size_t capacity = h->cls == kLarge ? h->size : (h->cls + 1) * kStep;
  if (h->cls != kLarge && size <= capacity) return block;
  if (h->cls == kLarge && (size - 1) / kStep >= kClasses) {
    if (size > ~std::size_t{0} - sizeof(Header)) return nullptr;
    auto* moved = static_cast<Header*>(std::realloc(h, sizeof(Header) + size));
    if (!moved) return nullptr;
    moved->size = size;
    return moved + 1;
  }
  // Reached when a small block outgrows its class or a large one shrinks to 1024 or less: from
  // 2000 to 100, 100 bytes are copied.
  void* fresh = Alloc(size);
  if (!fresh) return nullptr;
  std::memcpy(fresh, block, size < capacity ? size : capacity);
  Free(block);
  return fresh;
}

}  // namespace du
