// The C heap as the game sets it up at start: a large block freed goes back to the system,
// and the next one gets pages of its own again instead of being served from the heap.
#include <gtest/gtest.h>

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "EngMemory.h"
#include "Testkit.h"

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

// Small blocks taken and given back at the heap's top, as a software renderer's frame does
// with its bins: a few megabytes of them leave the heap's end where it was, so the next
// frame takes them again without a call to the system; a much larger release goes back.
TEST(EngMemory, HeapTopStaysUnlessMuchOfItIsFree)
{
    EngMemoryGiveBackLargeBlocks();
    const size_t kBlock = 64u << 10;
    const struct
    {
        size_t bytes;
        bool givenBack;
    } cases[] = {{4u << 20, false}, {12u << 20, false}, {48u << 20, true}};
    for (const auto &row : cases)
    {
        SCOPED_TRACE(row.bytes);
        std::vector<void *> blocks(row.bytes / kBlock);
        for (void *&block : blocks)
        {
            block = malloc(kBlock);
            ASSERT_NE(block, nullptr);
            memset(block, 1, kBlock);
        }
        const size_t heapBefore = mallinfo2().arena;
        // Last first, as a frame's blocks are given back from the top down.
        for (size_t i = blocks.size(); i-- > 0;)
            free(blocks[i]);
        if (row.givenBack)
            EXPECT_LT(mallinfo2().arena + row.bytes / 2, heapBefore);
        else
            EXPECT_EQ(mallinfo2().arena, heapBefore);
    }
}

// Allocates a little and waits until every other thread of the barrier has done so too:
// each thread alive at once asks the C library for a heap of its own.
void *AllocateWhileTheOthersDo(void *barrier)
{
    // Kept where the compiler cannot leave the allocation out.
    void *volatile block = malloc(64);
    pthread_barrier_wait((pthread_barrier_t *)barrier);
    free(block);
    return nullptr;
}

// Under an address space limit, twelve threads that allocate (the renderer's, the
// libraries') leave room for a large block afterwards; ends the process with 0 when they
// do.
void AllocateOnTwelveThreadsUnderALimit()
{
    EngMemoryGiveBackLargeBlocks();
    testkit::LeaveAddressSpaceRoom(256u << 20);
    const int kThreads = 12;
    pthread_barrier_t barrier;
    pthread_barrier_init(&barrier, nullptr, kThreads);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256u << 10);
    pthread_t threads[kThreads];
    for (pthread_t &thread : threads)
    {
        if (pthread_create(&thread, &attributes, AllocateWhileTheOthersDo, &barrier) != 0)
            exit(2);
    }
    for (pthread_t &thread : threads)
        pthread_join(thread, nullptr);
    const size_t size = 128u << 20;
    void *room = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    exit(room == MAP_FAILED ? 1 : 0);
}

TEST(EngMemoryDeathTest, ThreadsThatAllocateLeaveRoomUnderAnAddressSpaceLimit)
{
    EXPECT_EXIT(AllocateOnTwelveThreadsUnderALimit(), testing::ExitedWithCode(0), "");
}

// The room left under the limit is told, and asking takes none of it.
TEST(EngMemoryDeathTest, AddressSpaceRoomIsToldUnderALimit)
{
    EXPECT_TRUE(EngMemoryHasAddressSpaceFor(1u << 30));
    EXPECT_EXIT(
        {
            testkit::LeaveAddressSpaceRoom(96u << 20);
            bool fits = EngMemoryHasAddressSpaceFor(64u << 20) && EngMemoryHasAddressSpaceFor(64u << 20);
            exit(fits && !EngMemoryHasAddressSpaceFor(128u << 20) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif

} // namespace
