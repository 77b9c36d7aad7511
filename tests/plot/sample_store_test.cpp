// The sample store: its size, its cells, and the sizes it refuses.
#include "platform/memory.h"
#include "plot/sample_store.h"
#include "text/failure.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace trazeline {
namespace {

// Checks the sample store from its size up to the summaries built over its cells. Recreate fixes
// the number of cells, the Set calls then fill the analog and binary columns by index, and the
// range, level and break queries are compared with results worked out from the input. A size of n
// gives n + 1 cells, and a stretch is given as a first index and an end index that is not part of
// it. Later tests load whole series through Filled, which needs a Recreate before the first Set
// call. The assumed memory size is shared by the whole class, so the test that changes it also
// puts it back.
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
    // With three cells the last index is 2, so 3 is the first one out of range; each of the four
    // setters has to refuse it by itself.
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
    const double memory = PhysicalMemoryBytes();
    // These two lines pin the bound from both sides: MaxCells still fits in a quarter of the
    // memory, and one cell more does not.
    EXPECT_LE(double(SampleStore::MaxCells()) * SampleStore::BytesPerCell, memory / 4);
    EXPECT_GT(double(SampleStore::MaxCells() + 1) * SampleStore::BytesPerCell, memory / 4);

    SampleStore store;
    store.Recreate(10);
    store.SetAnalogVal(0, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // MaxCells itself is refused as a size because it would need MaxCells + 1 cells. NaN needs its
    // own case, since it compares false with any bound and could slip past a plain range check.
    for (const double n : {1e12, 1e308, double(SampleStore::MaxCells()), -3.0, nan}) {
        SCOPED_TRACE(n);
        EXPECT_THROW(store.Recreate(n), Failure);
        // The refusal has to come before the old store is touched: the 11 cells from Recreate(10)
        // and the stored 4 are still there after each throw.
        EXPECT_EQ(store.cells(), 11u);
        EXPECT_EQ(store.AnalogVal(), std::vector<double>{4});
    }
}

TEST(SampleStore, BoundFollowsTheMemoryItIsToldToAssume) {
    // The assumed memory outlives this test, so the destructor resets it on any way out, including
    // an exception, and later tests see the physical bound again.
    struct Restore {
        ~Restore() { SampleStore::AssumeMemory(0); }
    } restore;
    // Read before the override, to be compared once AssumeMemory(0) has brought the physical bound
    // back.
    const std::size_t physical = SampleStore::MaxCells();
    // A quarter of 4 * BytesPerCell * 1000 bytes is room for exactly 1000 cells.
    SampleStore::AssumeMemory(4.0 * SampleStore::BytesPerCell * 1000);
    EXPECT_EQ(SampleStore::MaxCells(), 1000u);

    SampleStore store;
    store.Recreate(999); // 1000 cells: just fits
    EXPECT_EQ(store.cells(), 1000u);
    store.SetAnalogVal(0, 7);
    // Size 1000 means 1001 cells, one over the bound; the same call succeeds below once the
    // assumption is lifted.
    EXPECT_THROW(store.Recreate(1000), Failure);
    EXPECT_EQ(store.cells(), 1000u);
    EXPECT_EQ(store.AnalogVal(), std::vector<double>{7});

    SampleStore::AssumeMemory(0);
    EXPECT_EQ(SampleStore::MaxCells(), physical);
    store.Recreate(1000);
    EXPECT_EQ(store.cells(), 1001u);
}

// --- Summaries -----------------------------------------------------------------------------

/// A store holding `values` (at times 0, 1, 2, ...) and `texts` (likewise).
SampleStore Filled(const std::vector<double>& values, const std::vector<std::string>& texts) {
    SampleStore store;
    // Sized for the longer of the two series, which leaves at least one cell spare. Either series
    // may be empty, and its columns then stay empty.
    store.Recreate(double(std::max(values.size(), texts.size())));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Both the value and the time are stored, because a sample enters the summaries only when
        // it has both.
        store.SetAnalogVal(std::int64_t(i), values[i]);
        store.SetAnalogTime(std::int64_t(i), double(i));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        store.SetBinBits(std::int64_t(i), texts[i]);
        store.SetBinTime(std::int64_t(i), double(i));
    }
    return store;
}

TEST(SampleStore, AnalogRangeOfAnyStretchIsItsLowestAndHighestValue) {
    // Sizes around the block and group boundaries, so every way a stretch can be cut is met.
    std::mt19937 random(99);
    std::uniform_real_distribution<double> value(-1000, 1000);
    for (const std::size_t n : {1u, 63u, 64u, 65u, 1023u, 1024u, 5000u, 70000u}) {
        SCOPED_TRACE(n);
        std::vector<double> values(n);
        for (double& v : values) {
            v = value(random);
        }
        const SampleStore store = Filled(values, {});
        std::uniform_int_distribution<std::size_t> index(0, n - 1);
        for (int trial = 0; trial < 300; ++trial) {
            // The whole series first, then stretches of any length anywhere.
            const std::size_t from = trial == 0 ? 0 : index(random);
            // The remainder lies between 0 and n - from - 1, so the stretch holds at least one
            // value and ends no later than n. With n = 64 and from = 60, the end falls between 61
            // and 64.
            const std::size_t to = trial == 0 ? n : from + 1 + index(random) % (n - from);
            const auto [low, high] = std::minmax_element(values.begin() + std::ptrdiff_t(from),
                                                         values.begin() + std::ptrdiff_t(to));
            const ValueRange range = store.AnalogRange(from, to);
            // Exact comparison is right here, as the range picks out stored values and does not
            // compute new ones.
            ASSERT_EQ(range.low, *low) << from << ".." << to;
            ASSERT_EQ(range.high, *high) << from << ".." << to;
        }
    }
}

TEST(SampleStore, AnalogRangeTellsOfANaNValueInTheStretch) {
    std::vector<double> values(20000, 5.0);
    values[7777] = std::numeric_limits<double>::quiet_NaN();
    // Infinity is an ordinary value to the range: it becomes the highest value and must not be
    // reported as NaN.
    values[9000] = std::numeric_limits<double>::infinity();
    const SampleStore store = Filled(values, {});
    EXPECT_TRUE(store.AnalogRange(0, 20000).hasNaN());
    EXPECT_TRUE(store.AnalogRange(7777, 7778).hasNaN());
    EXPECT_TRUE(store.AnalogRange(100, 7778).hasNaN());
    // The end is exclusive, so this stretch stops just before the NaN at 7777, and the next one
    // begins just after it.
    EXPECT_FALSE(store.AnalogRange(0, 7777).hasNaN());
    EXPECT_FALSE(store.AnalogRange(7778, 20000).hasNaN());
    EXPECT_EQ(store.AnalogRange(7778, 20000).high, std::numeric_limits<double>::infinity());
}

struct BreakCase {
    const char* name;
    std::vector<double> times;
    std::vector<std::size_t> breaks; ///< where a stretch of times that never decrease begins
};

TEST(SampleStore, KnowsWhereItsTimesTurnBack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A break is the index of a time that does not continue the order. In 5, 4, 3, 3, 9 the drops
    // at 1 and 2 are breaks, while the tie at 3 is not. A NaN breaks at itself and again at the
    // time after it, but index 0 is not listed even when it holds the NaN.
    const std::vector<BreakCase> cases = {
        {"rising with ties", {0, 0.01, 0.01, 0.02, 5}, {}},
        {"a step back", {0, 1, 2, 1.5, 3}, {3}},
        {"steps back in a row", {5, 4, 3, 3, 9}, {1, 2}},
        {"a NaN stands alone", {0, 1, nan, 3}, {2, 3}},
        {"NaN first", {nan, 1}, {1}},
        {"empty", {}, {}},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        SampleStore store;
        store.Recreate(10);
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            store.SetAnalogVal(std::int64_t(i), 1);
            store.SetAnalogTime(std::int64_t(i), c.times[i]);
            // The binary cells are filled time first and the analog ones value first, so the
            // breaks must come out the same for either order.
            store.SetBinTime(std::int64_t(i), c.times[i]);
            store.SetBinBits(std::int64_t(i), "1\r");
        }
        EXPECT_EQ(store.AnalogBreaks().starts, c.breaks);
        EXPECT_EQ(store.BinBreaks().starts, c.breaks);
        EXPECT_FALSE(store.AnalogBreaks().tooMany);
    }
}

TEST(SampleStore, GivesUpTheBreaksOfTimesThatTurnBackTooOften) {
    SampleStore store;
    store.Recreate(100000);
    // The limit depends on the number of cells, so it is asked for after Recreate.
    const std::size_t max = TimeBreaks::MaxFor(store.cells());
    // A saw tooth: each tooth after the first begins with a break; max of them are kept.
    for (std::size_t i = 0; i <= 2 * max + 2; ++i) {
        store.SetAnalogVal(std::int64_t(i), 1);
        // The times run 0, 1, 0, 1, ..., which puts a break at each even index from 2 on.
        store.SetAnalogTime(std::int64_t(i), double(i % 2));
        // Breaks at 2, 4, ..., 2 * max - 2 make max - 1 of them. Index 2 * max adds the last one
        // that is kept, and 2 * max + 2 goes over the limit.
        if (i == 2 * max - 2) {
            EXPECT_EQ(store.AnalogBreaks().starts.size(), max - 1);
            EXPECT_FALSE(store.AnalogBreaks().tooMany);
        }
    }
    EXPECT_TRUE(store.AnalogBreaks().tooMany);
    // Past the limit the list is emptied, not cut short, so an empty list means ordered times only
    // while tooMany is false.
    EXPECT_TRUE(store.AnalogBreaks().starts.empty());
    // The reset starts afresh.
    store.Recreate(100000);
    store.SetAnalogVal(0, 1);
    store.SetAnalogTime(0, 1);
    EXPECT_FALSE(store.AnalogBreaks().tooMany);
}

TEST(SampleStore, ASampleIsSummarisedOnceBothItsCellsAreStored) {
    SampleStore store;
    store.Recreate(200);
    // Times that turn back count only once their values are stored too.
    store.SetAnalogTime(0, 5);
    store.SetAnalogTime(1, 4);
    EXPECT_TRUE(store.AnalogBreaks().starts.empty());
    store.SetAnalogVal(0, 0);
    store.SetAnalogVal(1, 1);
    // Time 4 after time 5 is a break at index 1, found although the times came before the values.
    EXPECT_EQ(store.AnalogBreaks().starts, std::vector<std::size_t>{1});

    store.Recreate(200);
    for (int i = 0; i < 100; ++i) {
        store.SetAnalogVal(i, i);
    }
    for (int i = 0; i < 100; ++i) {
        store.SetAnalogTime(i, i);
    }
    EXPECT_EQ(store.AnalogRange(0, 100).high, 99);
    // A rewritten cell (the program never rewrites one) is summarised anew.
    store.SetAnalogVal(50, 1000);
    // Time -1 after 59 makes a break at 60. The 61 that follows is higher again, so no second
    // break appears.
    store.SetAnalogTime(60, -1);
    EXPECT_EQ(store.AnalogRange(0, 100).high, 1000);
    EXPECT_EQ(store.AnalogBreaks().starts, std::vector<std::size_t>{60});

    // A new store (the plot reset) starts its summaries afresh.
    store.Recreate(200);
    for (int i = 0; i < 100; ++i) {
        // Falling values expose a leftover summary: the highest must be the 0 at index 0, not the
        // 1000 stored before the reset.
        store.SetAnalogVal(i, -i);
        store.SetAnalogTime(i, i);
    }
    EXPECT_TRUE(store.AnalogBreaks().starts.empty());
    EXPECT_EQ(store.AnalogRange(0, 100).high, 0);
    EXPECT_EQ(store.AnalogRange(0, 100).low, -99);
}

TEST(SampleStore, ARestartOfTheSameSizeForgetsEverythingItKnew) {
    // A small store is emptied in place, a large one set aside: both must start from nothing,
    // summaries over several levels of blocks and the breaks included.
    for (const double n : {3000.0, 70000.0}) {
        SCOPED_TRACE(n);
        SampleStore store;
        store.Recreate(n);
        for (int i = 0; i < 2500; ++i) {
            store.SetAnalogVal(i, 1000 + i);
            // The time drops at 500, 1000, 1500 and 2000, few enough to be listed, while the
            // binary times below fall at each step and pass the limit.
            store.SetAnalogTime(i, i % 500 == 0 ? -i : i);
            store.SetBinBits(i, "11\r");
            store.SetBinTime(i, -i);
        }
        // Asserted because the checks after the restart prove nothing unless there were breaks to
        // forget.
        ASSERT_FALSE(store.AnalogBreaks().starts.empty());
        ASSERT_TRUE(store.BinBreaks().tooMany);

        store.Recreate(n);
        EXPECT_EQ(store.cells(), std::size_t(n) + 1);
        EXPECT_TRUE(store.AnalogVal().empty());
        EXPECT_TRUE(store.AnalogTime().empty());
        EXPECT_TRUE(store.BinBits().empty());
        EXPECT_TRUE(store.BinTime().empty());
        EXPECT_TRUE(store.AnalogBreaks().starts.empty());
        EXPECT_FALSE(store.BinBreaks().tooMany);
        for (int i = 0; i < 2100; ++i) {
            store.SetAnalogVal(i, -i);
            store.SetAnalogTime(i, i);
            store.SetBinBits(i, "0\r");
            store.SetBinTime(i, i);
        }
        EXPECT_TRUE(store.AnalogBreaks().starts.empty());
        EXPECT_TRUE(store.BinBreaks().starts.empty());
        EXPECT_EQ(store.AnalogRange(0, 2100).high, 0);
        EXPECT_EQ(store.AnalogRange(0, 2100).low, -2099);
        // The values fall, so the highest is at the first index, 1024. The old contents held 2024
        // and more in this stretch.
        EXPECT_EQ(store.AnalogRange(1024, 2048).high, -1024);
        // Only "0\r" was stored since the restart: two characters, bit 0 seen at 0 and not at 1. A
        // trace of the old "11\r" would change the length or the ones.
        const BitLevels levels = store.BinLevels(0, 2100);
        EXPECT_EQ(levels.length, 2); // with its CR
        EXPECT_EQ(levels.ones, 0);
        EXPECT_EQ(levels.zeros, 1);
    }
}

struct LevelsCase {
    const char* name;
    std::vector<std::string> texts;
    // When false, the length and the two masks are not compared, so such cases leave them at their
    // defaults.
    bool regular;
    std::uint8_t length = 0;
    // Bit k of a mask stands for character k, counted from the left. "10\r" and "11\r" give ones
    // 0b11, as both characters are 1 somewhere, and zeros 0b10, as only the second is ever 0. The
    // final character counts in the length but not in the masks.
    std::uint16_t zeros = 0, ones = 0;
};

TEST(SampleStore, BinLevelsSayWhichLevelsEachBitTakes) {
    const std::string ten = "0101010101\r";
    const std::vector<LevelsCase> cases = {
        {"plain bits", {"10\r", "11\r", "10\r"}, true, 3, 0b10, 0b11},
        {"ten bits", {ten, "1111111111\r"}, true, 11, 0b0101010101, 0b1111111111},
        {"lengths differ", {"10\r", "1\r"}, false},
        {"a level other than 0 and 1", {"10\r", "12\r"}, false},
        {"a letter", {"1a\r"}, false},
        {"eleven bits are not followed", {"01010101011\r"}, false},
        {"no bits at all", {"\r"}, false},
        {"the last character is not a bit", {"1x", "0y"}, true, 2, 0b1, 0b1},
    };
    for (const LevelsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated past a few blocks, so whole blocks and single texts both take part.
        std::vector<std::string> texts;
        for (int i = 0; i < 300; ++i) {
            texts.insert(texts.end(), c.texts.begin(), c.texts.end());
        }
        const SampleStore store = Filled({}, texts);
        // The whole series, the series without its first and last text, and a single round of the
        // case must agree, however the stretch is put together.
        for (const auto& [from, to] : {std::pair<std::size_t, std::size_t>{0, texts.size()},
                                       {1, texts.size() - 1},
                                       {0, c.texts.size()}}) {
            const BitLevels levels = store.BinLevels(from, to);
            EXPECT_EQ(levels.regular(), c.regular) << from << ".." << to;
            if (c.regular) {
                EXPECT_EQ(levels.length, c.length);
                EXPECT_EQ(levels.zeros, c.zeros);
                EXPECT_EQ(levels.ones, c.ones);
            }
        }
    }
}

TEST(SampleStore, OneIrregularTextMakesEveryStretchHoldingItIrregular) {
    std::vector<std::string> texts(10000, "01\r");
    // The text keeps the common length, so only the level 2 in its first character makes it
    // irregular.
    texts[4321] = "21\r";
    const SampleStore store = Filled({}, texts);
    EXPECT_FALSE(store.BinLevels(0, 10000).regular());
    EXPECT_FALSE(store.BinLevels(4321, 4322).regular());
    // The stretches on either side touch the odd text without holding it, so its irregularity must
    // not spread to them.
    EXPECT_TRUE(store.BinLevels(0, 4321).regular());
    EXPECT_TRUE(store.BinLevels(4322, 10000).regular());
}

} // namespace
} // namespace trazeline
