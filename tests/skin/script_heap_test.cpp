// The script engine's pool: blocks keep their bytes across growth, stay in
// place while they fit their class, are reused after a free, and the large
// blocks of the system allocator behave the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "skin/ScriptHeap.h"

namespace {

// Writes a run of bytes that counts up from the seed and wraps at 256, so a block that was moved
// wrongly or overwritten no longer matches in Holds.
void Fill(void* p, std::size_t n, unsigned char seed) {
  auto* b = static_cast<unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(seed + i);
}

bool Holds(const void* p, std::size_t n, unsigned char seed) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i)
    if (b[i] != static_cast<unsigned char>(seed + i)) return false;
  return true;
}

TEST(ScriptHeap, ZeroSizesGiveNull) {
  du::ScriptHeap heap;
  EXPECT_EQ(heap.Alloc(0), nullptr);
  void* p = heap.Alloc(10);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(heap.Realloc(p, 0), nullptr);  // frees it
  heap.Free(nullptr);
}

TEST(ScriptHeap, BlocksAreAlignedAndApart) {
  du::ScriptHeap heap;
  std::vector<void*> blocks;
  // The sizes sit on both sides of the 16-byte steps and of 1024, and go on to large blocks.
  for (std::size_t size : {1u, 15u, 16u, 17u, 100u, 1024u, 1025u, 5000u, 100000u}) {
    void* p = heap.Alloc(size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << size;
    Fill(p, size, static_cast<unsigned char>(size));
    blocks.push_back(p);
  }
  // Checked only after all the blocks are filled: had two of them overlapped, the later Fill would
  // have spoilt the earlier block.
  std::size_t i = 0;
  for (std::size_t size : {1u, 15u, 16u, 17u, 100u, 1024u, 1025u, 5000u, 100000u})
    EXPECT_TRUE(Holds(blocks[i++], size, static_cast<unsigned char>(size))) << size;
  for (void* p : blocks) heap.Free(p);
}

TEST(ScriptHeap, ReallocKeepsTheBytes) {
  // Classes go in steps of 16 bytes: 10 has room for 16 but not 17, and 1000 rounds up to 1008, so
  // 1008 stays and 1009 does not fit. Shrinking 100 to 30 stays in place too. Where samePlace is
  // false the address is not checked, just the bytes.
  struct Case {
    std::size_t from, to;
    bool samePlace;  // the new size fits the block's class
  } cases[] = {
      {10, 16, true},      {10, 17, false},     {17, 20, true},     {100, 30, true},         {1000, 1008, true},
      {1000, 1009, false}, {2000, 4000, false}, {2000, 100, false}, {100000, 200000, false}, {40, 3000, false},
  };
  for (const Case& c : cases) {
    du::ScriptHeap heap;
    void* p = heap.Alloc(c.from);
    ASSERT_NE(p, nullptr);
    Fill(p, c.from, 7);
    void* q = heap.Realloc(p, c.to);
    ASSERT_NE(q, nullptr) << c.from << "->" << c.to;
    if (c.samePlace) EXPECT_EQ(q, p) << c.from << "->" << c.to;
    // After shrinking, only the bytes up to the new size have to survive.
    EXPECT_TRUE(Holds(q, std::min(c.from, c.to), 7)) << c.from << "->" << c.to;
    Fill(q, c.to, 9);  // the whole new size is usable
    heap.Free(q);
  }
  du::ScriptHeap heap;
  void* p = heap.Realloc(nullptr, 24);  // null grows from nothing
  ASSERT_NE(p, nullptr);
  heap.Free(p);
}

TEST(ScriptHeap, AFreedBlockIsHandedOutAgainForItsClass) {
  du::ScriptHeap heap;
  void* a = heap.Alloc(40);
  void* b = heap.Alloc(40);
  heap.Free(a);
  EXPECT_EQ(heap.Alloc(48), a);  // same 16-byte class
  // a is in use again and b was never freed, so this block has to be a third one.
  void* c = heap.Alloc(40);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  heap.Free(b);
  EXPECT_NE(heap.Alloc(200), b);  // another class
}

TEST(ScriptHeap, ManyBlocksSpanChunks) {
  du::ScriptHeap heap;
  std::vector<void*> blocks;
  for (int i = 0; i < 20000; ++i) {
    // Sizes run from 1 to 700 and start over, 6,950,000 bytes in all.
    void* p = heap.Alloc(static_cast<std::size_t>(1 + i % 700));
    ASSERT_NE(p, nullptr);
    std::memset(p, i & 0xFF, static_cast<std::size_t>(1 + i % 700));
    blocks.push_back(p);
  }
  for (int i = 0; i < 20000; ++i)
    EXPECT_EQ(*static_cast<unsigned char*>(blocks[static_cast<std::size_t>(i)]), static_cast<unsigned char>(i & 0xFF));
  for (void* p : blocks) heap.Free(p);
}

}  // namespace
