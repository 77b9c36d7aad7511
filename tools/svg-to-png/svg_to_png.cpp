// svg-to-png SCALE IN.svg OUT.png: renders IN at SCALE times its own size onto a transparent PNG.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

// Parses the scale, loads the SVG, paints it into an image and saves that, returning 2 for a wrong
// argument count and 1 for bad input or a failed write.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: svg-to-png SCALE IN.svg OUT.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    bool numeric = false;
    // Whole numbers only: "1.5" leaves numeric false and is rejected below.
    const int scale = QString::fromLocal8Bit(argv[1]).toInt(&numeric);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[2]));
    if (!numeric || scale < 1 || !svg.isValid() || svg.defaultSize().isEmpty()) {
        std::fprintf(stderr, "svg-to-png: cannot render %s at scale %s\n", argv[2], argv[1]);
        return 1;
    }
    // A 24x16 SVG at scale 3 gives 72x48 pixels.
    QImage image(svg.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show wherever the drawing leaves gaps.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // With no bounds given, the drawing stretches to fill the whole image, which applies the
    // scale.
    svg.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "svg-to-png: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
