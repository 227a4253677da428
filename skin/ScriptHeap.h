#pragma once
// The memory of one script engine heap. The engine makes and drops many
// small blocks as it starts and collects; they come from size classes of
// 16-byte steps carved out of large chunks and go back to a free list of
// their class, so neither costs a call into the system allocator. Larger
// blocks are the system's. Everything goes back at once with the heap.
// One thread at a time, as the engine itself.
#include <array>
#include <cstddef>
#include <vector>

namespace du {

class ScriptHeap {
 public:
  ScriptHeap() = default;
  ~ScriptHeap();
  ScriptHeap(const ScriptHeap&) = delete;
  ScriptHeap& operator=(const ScriptHeap&) = delete;

  // Null for a size of 0 or when memory runs out.
  void* Alloc(std::size_t size);
  // The block keeps its place while the new size fits its class; a size of
  // 0 frees it and gives null. Null (with the block untouched) when memory
  // runs out.
  void* Realloc(void* block, std::size_t size);
  void Free(void* block);

 private:
  static constexpr std::size_t kStep = 16;
  static constexpr std::size_t kClasses = 64;  // blocks up to 1024 bytes
  static constexpr std::size_t kChunk = 64 * 1024;

  struct FreeBlock {
    FreeBlock* next;
  };

  char* Carve(std::size_t bytes);

  std::array<FreeBlock*, kClasses> m_free{};
  std::vector<void*> m_chunks;
  char* m_next = nullptr;
  char* m_end = nullptr;
};

}  // namespace du
