// The green grid as the canvas image shows it, on whole and fractional device pixel ratios.
#include "plot/plot_look.h"
#include "support/window_fixture.h"

#include <QImage>
#include <cmath>
#include <vector>

namespace trazeline::testing {
namespace {

/// The lengths of the runs of grid-green pixels met along one row (level) or one column.
std::vector<int> GreenRuns(const QImage& image, bool alongRow, int at) {
    std::vector<int> runs;
    const int length = alongRow ? image.width() : image.height();
    int run = 0;
    for (int k = 0; k <= length; ++k) {
        const bool green =
            k < length && QColor(alongRow ? image.pixel(k, at) : image.pixel(at, k)) == GridGreen;
        if (green) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    return runs;
}

class GridTest : public WindowTest {};

TEST_F(GridTest, EveryGridLineHasOneThicknessAtAnyPixelRatio) {
    StartWindow();
    PlotCanvas& canvas = *probe->ui.PicData;
    for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        for (const int width : {1, 2}) {
            SCOPED_TRACE("ratio " + std::to_string(ratio) + ", width " + std::to_string(width));
            canvas.setPixelRatioOverride(ratio);
            canvas.setDrawWidth(width);
            probe->redraw();
            const QImage& image = canvas.image();
            ASSERT_EQ(image.devicePixelRatio(), ratio);
            // Between the first two vertical lines, down a column, the nine level lines; and
            // across a row between the first two level lines, the nine upright ones.
            const std::vector<int> level = GreenRuns(image, false, image.width() / 20);
            const std::vector<int> upright = GreenRuns(image, true, image.height() / 20);
            ASSERT_EQ(level.size(), 9u);
            ASSERT_EQ(upright.size(), 9u);
            const int thickness = std::max(1, int(std::lround(width * ratio)));
            for (std::size_t k = 0; k < 9; ++k) {
                EXPECT_EQ(level[k], thickness) << "level line " << k + 1;
                EXPECT_EQ(upright[k], thickness) << "upright line " << k + 1;
            }
        }
    }
}

TEST_F(GridTest, AGridLineMovesLessThanHalfADevicePixelFromItsPlace) {
    StartWindow();
    PlotCanvas& canvas = *probe->ui.PicData;
    canvas.setPixelRatioOverride(1.5);
    probe->redraw();
    const QImage& image = canvas.image();
    const std::vector<int> column = [&] {
        std::vector<int> firstRows;
        const int x = image.width() / 20;
        for (int y = 1; y < image.height(); ++y) {
            if (QColor(image.pixel(x, y)) == GridGreen &&
                QColor(image.pixel(x, y - 1)) != GridGreen) {
                firstRows.push_back(y);
            }
        }
        return firstRows;
    }();
    ASSERT_EQ(column.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k) {
        // The line's centre in device pixels, against where a tenth of the height lies.
        const double centre = column[k] + 1.0; // two rows thick at 1.5
        const double designed = canvas.toPixel(0, 25.0 * double(k + 1)).y() * 1.5;
        EXPECT_LE(std::abs(centre - designed), 0.5) << "line " << k + 1;
    }
}

} // namespace
} // namespace trazeline::testing
