// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the application's icon in the hicolor sizes and as SVG, all from
// the one 32 x 32 16-colour design the window uses.
#include "AppIcon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: rastelo_make_icons FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QImage design = rastelo::AppIconImage().convertToFormat(QImage::Format_ARGB32);
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        QDir().mkpath(dir);
        // Whole multiples of the design are the design scaled; every other
        // size is drawn anew at whole pixels, never smoothed.
        const QImage icon = size % 32 == 0 ? design.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                           : rastelo::AppIconImage(size).convertToFormat(QImage::Format_ARGB32);
        if (!icon.save(dir + QStringLiteral("/rastelo.png")))
            return 1;
    }
    QDir().mkpath(folder + QStringLiteral("/scalable/apps"));
    QFile svg(folder + QStringLiteral("/scalable/apps/rastelo.svg"));
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream out(&svg);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\" "
           "shape-rendering=\"crispEdges\">\n";
    // One rectangle for each run of a colour along a row.
    for (int y = 0; y < design.height(); ++y)
        for (int x = 0; x < design.width();) {
            const QRgb colour = design.pixel(x, y);
            int end = x + 1;
            while (end < design.width() && design.pixel(end, y) == colour)
                ++end;
            out << QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" fill=\"#%4\"/>\n")
                       .arg(x)
                       .arg(y)
                       .arg(end - x)
                       .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'));
            x = end;
        }
    out << "</svg>\n";
    return 0;
}
