// Cached field panels: a field drawn with the copied panel looks as one drawn by its style.
#include "draw/field_style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace trazeline {
namespace {

/// The largest difference of any colour channel between two images of one size.
int LargestDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

/// A field whose panel is copied, grabbed beside its own image drawn by the application's
/// style: the same widget in the same state, only the style swapped.
class FieldStyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0); // a steady cursor: both grabs show it alike
        plain.reset(QStyleFactory::create(QApplication::style()->name()));
        cached = std::make_unique<CachedFieldStyle>(
            QStyleFactory::create(QApplication::style()->name()));
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        field = new QLineEdit(QStringLiteral("123.45"));
        field->setFixedSize(60, 21);
        layout->addWidget(field);
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override {
        window.reset();
        QApplication::setCursorFlashTime(flashTime);
    }

    QImage GrabWith(QStyle* style) {
        field->setStyle(style);
        QApplication::processEvents();
        return field->grab().toImage();
    }

    /// Makes `change` to the field, then compares it drawn by each style.
    void ExpectAlike(const char* what, const std::function<void(QLineEdit*)>& change) {
        SCOPED_TRACE(what);
        change(field);
        const QImage copied = GrabWith(cached.get());
        const QImage drawn = GrabWith(plain.get());
        ASSERT_EQ(copied.size(), drawn.size());
        // The antialiased frame is blended once more through the copy: at most a rounding step.
        EXPECT_LE(LargestDifference(copied, drawn), 2);
        // Drawn again from the cache, the copy stays the same.
        EXPECT_EQ(GrabWith(cached.get()), copied);
    }

    int flashTime = 0;
    std::unique_ptr<QStyle> plain;
    std::unique_ptr<CachedFieldStyle> cached;
    std::unique_ptr<QWidget> window;
    QLineEdit* field = nullptr;
};

TEST_F(FieldStyleTest, CopiedPanelsLookAsDrawnOnesInEveryStateAndPalette) {
    ExpectAlike("plain", [](QLineEdit*) {});
    ExpectAlike("another text", [](QLineEdit* f) { f->setText(QStringLiteral("-1E+30")); });
    ExpectAlike("read-only", [](QLineEdit* f) { f->setReadOnly(true); });
    ExpectAlike("disabled", [](QLineEdit* f) { f->setEnabled(false); });
    ExpectAlike("enabled again", [](QLineEdit* f) {
        f->setEnabled(true);
        f->setReadOnly(false);
    });
    ExpectAlike("focused", [](QLineEdit* f) {
        f->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(f->hasFocus());
    });
    ExpectAlike("wider", [](QLineEdit* f) { f->setFixedSize(90, 24); });
    // A new palette is a new panel, not the one copied for the old palette.
    ExpectAlike("dark palette", [](QLineEdit* f) {
        QPalette dark = f->palette();
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        dark.setColor(QPalette::Window, QColor(50, 50, 50));
        f->setPalette(dark);
    });
}

} // namespace
} // namespace trazeline
