// The sample store: its size, its cells, and the sizes it refuses.
#include "plot/sample_store.h"
#include "text/failure.h"

#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>
#include <vector>

namespace trazeline {
namespace {

TEST(SampleStore, HoldsNPlusOneCellsAndStoresNothingBeyondTheLast) {
    SampleStore store;
    EXPECT_EQ(store.cells(), 0u);
    store.Recreate(2);
    EXPECT_EQ(store.cells(), 3u);
    for (int i = 0; i < 3; ++i) {
        store.SetAnalogVal(i, i * 1.5);
        store.SetAnalogTime(i, i);
        store.SetBinBits(i, "10\r");
        store.SetBinTime(i, i);
    }
    EXPECT_THROW(store.SetAnalogVal(3, 9), Failure);
    EXPECT_THROW(store.SetAnalogTime(3, 9), Failure);
    EXPECT_THROW(store.SetBinBits(3, "1\r"), Failure);
    EXPECT_THROW(store.SetBinTime(3, 9), Failure);
    EXPECT_THROW(store.SetAnalogVal(-1, 9), Failure);
    EXPECT_EQ(store.AnalogVal(), (std::vector<double>{0, 1.5, 3}));
    EXPECT_EQ(store.BinBits().size(), 3u);

    // A new store discards the old contents.
    store.Recreate(5);
    EXPECT_EQ(store.cells(), 6u);
    EXPECT_TRUE(store.AnalogVal().empty());
    EXPECT_TRUE(store.BinTime().empty());
}

TEST(SampleStore, RefusesSizesTheMachineCannotHoldAndKeepsTheOldStore) {
    // The bound: a quarter of the physical memory at BytesPerCell a cell.
    const double memory = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGE_SIZE));
    EXPECT_LE(double(SampleStore::MaxCells()) * SampleStore::BytesPerCell, memory / 4);
    EXPECT_GT(double(SampleStore::MaxCells() + 1) * SampleStore::BytesPerCell, memory / 4);

    SampleStore store;
    store.Recreate(10);
    store.SetAnalogVal(0, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double n : {1e12, 1e308, double(SampleStore::MaxCells()), -3.0, nan}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(store.Recreate(n), Failure);
        EXPECT_EQ(store.cells(), 11u);
        EXPECT_EQ(store.AnalogVal(), std::vector<double>{4});
    }
}

} // namespace
} // namespace trazeline
