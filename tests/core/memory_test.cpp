/*
 * Checks the tracked allocator and its owners: a copied record owns or shares its parts, all bytes
 * are given back, and impossible requests end the program.
 */
#include "core/owners.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace halcyra {
namespace {

struct Record {
    Owned<int> own = tracked_new<int>("own", 1);
    Shared<int> common = tracked_share<int>("common", 2);
    Tracked_Vector<double, "items"> items{3, 4};
};

TEST(Memory, CopiesOwnOrShareAndEveryByteComesBack)
{
    const std::size_t before = allocation_statistics().live;
    {
        auto source = tracked_new<Record>("record");
        const Owned<Record> copy = source;
        *source->own = *source->common = 9;
        // Releasing the source first shows that the copy does not lean on it.
        source = nullptr;

        EXPECT_EQ(*copy->own, 1);
        EXPECT_EQ(*copy->common, 9);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy->items.data()) % alignof(std::max_align_t), 0U);
        // The comparison is strict because the parts of the record have blocks of their own
        // besides the record itself.
        EXPECT_GT(allocation_statistics().live, before + sizeof(Record));
    }
    EXPECT_EQ(allocation_statistics().live, before);
}

TEST(Memory, ImpossibleRequestsAreFatal)
{
    const auto fatal = testing::ExitedWithCode(1);
    // SIZE_MAX / 8 + 2 is 2^61 + 1, and eight times that wraps round to 8, a size that would be
    // granted without a check.
    EXPECT_EXIT(tracked_free(tracked_malloc(SIZE_MAX / 8 + 2, 8, "a wrapping product")), fatal,
                "Out of memory.*for a wrapping product");
    EXPECT_EXIT(tracked_free(tracked_malloc(SIZE_MAX - 8, 1, "a wrapping sum")), fatal, "Out of memory");
    EXPECT_EXIT(tracked_free(tracked_malloc(0, 8, "nothing")), fatal, "zero size block .File: .*memory_test.cpp");
    EXPECT_EXIT(tracked_free(nullptr), fatal, "Attempt to free NULL pointer");
}

} // namespace
} // namespace halcyra
