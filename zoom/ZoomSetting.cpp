// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZoomSetting.h"

#include "Zoom.h"

#include <QFont>
#include <QSettings>

namespace rastelo {

// Keeps the zoom under one settings key and scales fonts by a zoom the caller passes in.
int32_t StoredZoom() { return ValidZoom(QSettings().value(QStringLiteral("view/zoom"), 1).toInt()); }

void StoreZoom(int32_t zoom) { QSettings().setValue(QStringLiteral("view/zoom"), zoom); }

std::optional<int32_t> StoredStepZoom()
{
    bool number = false;
    const int stored = QSettings().value(QStringLiteral("view/zoom")).toInt(&number);
    // A missing key or a stored 5 gives nullopt, where StoredZoom gives 1.
    return number && ValidZoom(stored) == stored ? std::optional<int32_t>(stored) : std::nullopt;
}

QFont ZoomedFont(const QFont& font, int32_t zoom)
{
    if (zoom == 1)
        return font;
    QFont zoomed(font);
    // pixelSize() is -1 for a font sized in points, so 9 pt at zoom 2 becomes 18 pt.
    if (font.pixelSize() > 0)
        zoomed.setPixelSize(font.pixelSize() * zoom);
    else
        zoomed.setPointSizeF(font.pointSizeF() * zoom);
    return zoomed;
}

} // namespace rastelo
