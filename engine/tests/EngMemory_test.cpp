// The C heap as the game sets it up at start: a large block freed goes back to the system,
// and the next one gets pages of its own again instead of being served from the heap.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "EngMemory.h"

namespace
{

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(EngMemory, LargeBlocksStayOutOfTheHeapAfterOneIsFreed)
{
    EngMemoryGiveBackLargeBlocks();
    const size_t size = 4u << 20;
    // The second round is the one that matters: a freed large block would otherwise raise
    // the limit above the next one's size.
    for (int round = 0; round < 2; round++)
    {
        SCOPED_TRACE(round);
        size_t mappedBefore = mallinfo2().hblkhd;
        void *block = malloc(size);
        ASSERT_NE(block, nullptr);
        memset(block, 1, size);
        EXPECT_GE(mallinfo2().hblkhd, mappedBefore + size);
        free(block);
        EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
    }
}
#endif

} // namespace
