// The sample store's sizing and cell writes.
#include "plot/sample_store.h"

#include "text/failure.h"
#include "text/numbers.h"

#include <cmath>
#include <new>
#include <unistd.h>

namespace trazeline {

std::size_t SampleStore::MaxCells() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    double memory = (pages > 0 && pageSize > 0) ? double(pages) * double(pageSize) : 1e9;
    return static_cast<std::size_t>(memory / 4 / double(BytesPerCell));
}

void SampleStore::Recreate(double maxSamples) {
    const double n = RoundHalfEven(maxSamples);
    if (!(n >= 0)) {
        throw Failure("the number of data points cannot be negative", {"txtMaxSamples"});
    }
    if (n + 1 > double(MaxCells())) {
        throw Failure("the number of data points is larger than this computer can store",
                      {"txtMaxSamples"});
    }
    const auto cells = static_cast<std::size_t>(n) + 1;
    std::vector<double> analogVal, analogTime, binTime;
    std::vector<std::string> binBits;
    try {
        analogVal.reserve(cells);
        analogTime.reserve(cells);
        binBits.reserve(cells);
        binTime.reserve(cells);
    } catch (const std::bad_alloc&) {
        throw Failure("not enough memory for the number of data points", {"txtMaxSamples"});
    } catch (const std::length_error&) {
        throw Failure("not enough memory for the number of data points", {"txtMaxSamples"});
    }
    analogVal_.swap(analogVal);
    analogTime_.swap(analogTime);
    binBits_.swap(binBits);
    binTime_.swap(binTime);
    cells_ = cells;
}

template <typename T> void SampleStore::Set(std::vector<T>& series, std::int64_t index, T value) {
    if (index < 0 || std::size_t(index) >= cells_) {
        throw Failure("sample index beyond the store");
    }
    const auto i = std::size_t(index);
    if (i < series.size()) {
        series[i] = std::move(value);
    } else {
        // Cells are written in index order; a skipped cell stays empty.
        series.resize(i);
        series.push_back(std::move(value));
    }
}

void SampleStore::SetAnalogVal(std::int64_t index, double value) {
    Set(analogVal_, index, value);
}
void SampleStore::SetAnalogTime(std::int64_t index, double time) {
    Set(analogTime_, index, time);
}
void SampleStore::SetBinBits(std::int64_t index, std::string bits) {
    Set(binBits_, index, std::move(bits));
}
void SampleStore::SetBinTime(std::int64_t index, double time) {
    Set(binTime_, index, time);
}

} // namespace trazeline
