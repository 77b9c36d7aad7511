// frmTrazeline: the plot's context menu: the plot as an image, the samples as CSV, the pointer
// value.
#include "draw/plot_canvas.h"
#include "platform/whole_file.h"
#include "shell/frm_trazeline.h"
#include "text/numbers.h"
#include "text/sample_csv.h"
#include "view/pointer_look.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <span>

namespace trazeline {

namespace {
/// Space between the plot, its labels and the edges of the plot image, in logical pixels.
constexpr double ImageGap = 6;
const QColor ImageBackground(255, 255, 255);
const QColor ImageText(0, 0, 0);
const QColor ImageFrame(128, 128, 128);

constexpr const char* NoSamplesText =
    "There are no samples to save: nothing has been recorded since the last reset.";

/// The cells a series actually holds: counts may run past the store's last cell.
template <typename T> std::span<const T> Stored(const std::vector<T>& cells, std::int64_t count) {
    // A negative count is raised to 0 before the conversion to an unsigned size, where -1 would
    // become a huge number and select the whole vector. With 5 cells, a count of 7 gives 5 and a
    // count of -1 gives 0.
    const auto n =
        std::min<std::size_t>(cells.size(), std::size_t(std::max<std::int64_t>(count, 0)));
    // The span only refers to the vector's cells, so it must not be used after the vector is
    // resized or destroyed.
    return std::span<const T>(cells).first(n);
}

} // namespace

// Runs `encode` only once a path has been chosen, so a cancelled dialog costs no encoding.
// `encode` fills the byte array and returns an empty string for success or the reason it failed;
// the file is written only after it succeeds.
template <typename Encode>
void frmTrazeline::SaveThroughDialog(const QString& caption, const QString& stem,
                                     const QString& suffix, const QString& filter,
                                     Encode&& encode) {
    const QString folder = ExportFolder.isEmpty() ? QDir::currentPath() : ExportFolder;
    // The time goes in without separators, 14:07:09 as "140709", because a colon is not allowed in
    // a Windows file name.
    const QString proposed =
        QDir(folder).filePath(stem + QDate::currentDate().toString(QStringLiteral("-yyyy-MM-dd-")) +
                              seams.clock->now().toString(QStringLiteral("HHmmss")) + '.' + suffix);
    const QString path = seams.reporter->SaveFileName(this, caption, proposed, filter);
    if (path.isEmpty()) {
        return;
    }
    QByteArray bytes;
    QString reason = encode(bytes);
    if (reason.isEmpty()) {
        reason = WriteWholeFile(path, bytes);
    }
    if (!reason.isEmpty()) {
        ShowFileError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason));
        return;
    }
    // Reached only after a successful write: a cancelled or failed save leaves the previously
    // remembered folder in place.
    ExportFolder = QFileInfo(path).absolutePath();
}

// Must run before ShowPlotMenu, which uses the menu and its pointer action unchecked. The window
// is the menu's parent, so Qt deletes it with the window.
void frmTrazeline::BuildPlotMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuPlot"));
    const auto add = [menu](const QString& text, const char* name) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    plotMenu.menu = menu;
    plotMenu.mnuCopyImage = add(QStringLiteral("Copy Plot Image"), "mnuCopyImage");
    plotMenu.mnuSaveImage = add(QStringLiteral("Save Plot Image\u2026"), "mnuSaveImage");
    plotMenu.mnuSaveCsv = add(QStringLiteral("Save Samples as CSV\u2026"), "mnuSaveCsv");
    plotMenu.mnuCopyPointer = add(QStringLiteral("Copy Plot Pointer Value"), "mnuCopyPointer");
}

// An armed zoom (its crosshair shows) owns the press until the release: no menu cuts into it.
void frmTrazeline::PicData_ContextMenu(int button, int shift, float x, float y) {
    if (button != Qt::RightButton || shift != 0 || CrosshairShown()) {
        return;
    }
    const PlotCanvas& canvas = *ui.PicData;
    // toPixel counts from the corner of the contents area, while mapToGlobal expects widget
    // coordinates, so the contents offset is added.
    const QPointF at = canvas.toPixel(x, y) + QPointF(canvas.contentsRect().topLeft());
    ShowPlotMenu(canvas.mapToGlobal(at.toPoint()));
}

// A key press carries no position: the menu opens at the mouse pointer if that is over the plot,
// otherwise at the plot's centre.
void frmTrazeline::PicData_MenuKey() {
    if (CrosshairShown()) {
        return;
    }
    const PlotCanvas& canvas = *ui.PicData;
    const QPoint pointer = canvas.mapFromGlobal(QCursor::pos());
    const QPoint at =
        canvas.contentsRect().contains(pointer) ? pointer : canvas.contentsRect().center();
    ShowPlotMenu(canvas.mapToGlobal(at));
}

void frmTrazeline::ShowPlotMenu(const QPoint& globalPos) {
    // Set again at each opening, because the readout fields change between openings. One filled
    // field is enough to enable the action.
    plotMenu.mnuCopyPointer->setEnabled(!ui.txtPlotTime->text().isEmpty() ||
                                        !ui.txtPlotVal->text().isEmpty());
    // popup, not exec: the menu never holds up the event loop (nor a test) while it is open.
    plotMenu.menu->popup(globalPos);
}

void frmTrazeline::mnuCopyImage_Click() {
    QGuiApplication::clipboard()->setImage(PlotImage());
}

void frmTrazeline::mnuSaveImage_Click() {
    // Taken before the dialog opens, so the file shows the plot as it was when the command was
    // chosen.
    const QImage image = PlotImage();
    SaveThroughDialog(QStringLiteral("Save Plot Image"), QStringLiteral("trazeline-plot"),
                      QStringLiteral("png"), QStringLiteral("PNG images (*.png)"),
                      [&image](QByteArray& bytes) {
                          // The PNG is encoded into memory first, so an encoding error is reported
                          // before the file on disk is touched.
                          QBuffer buffer(&bytes);
                          buffer.open(QIODevice::WriteOnly);
                          QImageWriter writer(&buffer, "png");
                          return writer.write(image) ? QString() : writer.errorString();
                      });
}

void frmTrazeline::mnuSaveCsv_Click() {
    // Analog and binary samples have separate counts, and each time column is cut by the same
    // count as its values.
    const SampleStore& store = samples.store;
    const SampleSeries series{Stored(store.AnalogTime(), samples.AnalogCount),
                              Stored(store.AnalogVal(), samples.AnalogCount),
                              Stored(store.BinTime(), samples.BinCount),
                              Stored(store.BinBits(), samples.BinCount)};
    // Built before the dialog, so that an empty result ends the command without asking for a file
    // name.
    const std::string csv = SamplesCsv(series);
    if (csv.empty()) {
        seams.reporter->Message(this, ProgramTitle(), QString::fromLatin1(NoSamplesText));
        return;
    }
    SaveThroughDialog(QStringLiteral("Save Samples as CSV"), QStringLiteral("trazeline-samples"),
                      QStringLiteral("csv"), QStringLiteral("CSV files (*.csv)"),
                      [&csv](QByteArray& bytes) {
                          bytes = QByteArray::fromStdString(csv);
                          return QString();
                      });
}

void frmTrazeline::mnuCopyPointer_Click() {
    // The tab makes a spreadsheet paste the time and the value into two neighbouring cells.
    QGuiApplication::clipboard()->setText(ui.txtPlotTime->text() + '\t' + ui.txtPlotVal->text());
}

// Measures the labels first, since they decide the margins, then draws text and frame in logical
// pixels and the plot in device pixels.
QImage frmTrazeline::PlotImage() const {
    const PlotCanvas& canvas = *ui.PicData;
    QImage plot = canvas.image();
    // A null image carries no useful ratio, so the window's own is used and the labels still come
    // out at the right scale.
    const double dpr = plot.isNull() ? devicePixelRatioF() : plot.devicePixelRatio();
    const QSizeF plotSize = QSizeF(plot.size()) / dpr;

    const QFont labelFont = font();
    QFont titleFont = labelFont;
    titleFont.setBold(true);
    // Text is measured and drawn on an image of this kind, in logical pixels.
    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetricsF labels(labelFont, &probe);
    const QFontMetricsF titles(titleFont, &probe);

    struct Label {
        QString text;
        double at; // logical pixels from the plot's top edge or left edge
    };
    std::vector<Label> valueLabels = {
        {QString::fromStdString(NumberText(limits.AMax)), 0},
        {QString::fromStdString(NumberText(limits.AMin)), plotSize.height()}};
    for (std::size_t k = 0; k < ui.lblAtick.size(); ++k) {
        // Ticks stand at tenths of the height counted from the bottom, while `at` counts from the
        // top: on a plot 200 high, k = 0 gives 200 * 0.9 = 180.
        valueLabels.push_back(
            {ui.lblAtick[k]->text(), plotSize.height() * (1 - double(k + 1) / 10)});
    }
    double labelWidth = 0;
    for (const Label& label : valueLabels) {
        labelWidth = std::max(labelWidth, labels.horizontalAdvance(label.text));
    }

    // Plot position and image size in device pixels, so that the plot is copied pixel for pixel.
    const auto device = [dpr](double logical) { return int(std::ceil(logical * dpr)); };
    const int left = device(ImageGap + labelWidth + ImageGap);
    // The maximum's label is centred on the plot's top edge and reaches half a line above it. With
    // labels 16 high, 8 is kept free there rather than the gap of 6.
    const int top = device(ImageGap + titles.height() + std::max(ImageGap, labels.height() / 2));
    const int width = left + plot.width() + device(ImageGap);
    const int height = top + plot.height() + device(ImageGap / 2 + labels.height() + ImageGap);

    QImage out(width, height, QImage::Format_RGB32);
    out.fill(ImageBackground);
    {
        // The block ends the painter before the image's ratio is changed and the image is
        // returned.
        QPainter painter(&out);
        painter.scale(dpr, dpr);
        // Converted back from the rounded device position, so that frame and labels line up with
        // the plot drawn at (left, top).
        const double plotLeft = left / dpr;
        const double plotTop = top / dpr;
        // A filled rectangle one logical pixel larger on each side; the plot drawn over it later
        // leaves just the border visible.
        painter.fillRect(
            QRectF(plotLeft - 1, plotTop - 1, plotSize.width() + 2, plotSize.height() + 2),
            ImageFrame);
        painter.setPen(ImageText);

        painter.setFont(titleFont);
        const double titleWidth = width / dpr - 2 * ImageGap;
        painter.drawText(QRectF(ImageGap, ImageGap, titleWidth, titles.height()), Qt::AlignCenter,
                         titles.elidedText(windowTitle(), Qt::ElideRight, titleWidth));

        painter.setFont(labelFont);
        const double lineHeight = labels.height();
        for (const Label& label : valueLabels) {
            painter.drawText(
                QRectF(ImageGap, plotTop + label.at - lineHeight / 2, labelWidth, lineHeight),
                Qt::AlignRight | Qt::AlignVCenter, label.text);
        }
        const QRectF timeRow(plotLeft, plotTop + plotSize.height() + ImageGap / 2, plotSize.width(),
                             lineHeight);
        painter.drawText(timeRow, Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(NumberText(limits.TMin)));
        painter.drawText(timeRow, Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(NumberText(limits.TMax)));
        for (std::size_t k = 0; k < ui.lblTTick.size(); ++k) {
            const QString text = ui.lblTTick[k]->text();
            // Time ticks stand at fifths of the width, unlike the tenths of the value axis: on a
            // plot 500 wide, k = 0 lies 100 from the left edge and k = 1 lies 200.
            const double centre = plotLeft + plotSize.width() * 2 * double(k + 1) / 10;
            const double half = labels.horizontalAdvance(text) / 2 + 1;
            painter.drawText(QRectF(centre - half, timeRow.top(), 2 * half, lineHeight),
                             Qt::AlignCenter, text);
        }

        // The plot itself last and untransformed: an exact copy of the canvas's device pixels.
        painter.resetTransform();
        // With its own ratio kept, drawImage would shrink the plot, at a ratio of 2 to half its
        // size on each side.
        plot.setDevicePixelRatio(1);
        painter.drawImage(QPoint(left, top), plot);
    }
    // Set only after painting: a painter opened on an image with this ratio already scales by it,
    // and the explicit scale above would then apply twice.
    out.setDevicePixelRatio(dpr);
    return out;
}

} // namespace trazeline
