// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompactMenuBar.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenuBar>
#include <QProxyStyle>

namespace rastelo {

namespace {

// Used both to lay the items out and to measure them, so the two widths agree.
constexpr int ItemPadding = 2; // each side of a caption

class CompactMenuBarStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        switch (metric) {
        case PM_MenuBarItemSpacing:
        case PM_MenuBarHMargin:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override
    {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        // The base style's width is replaced, not reduced, which drops its own padding; its height
        // is kept.
        if (type == CT_MenuBarItem)
            size.setWidth(contents.width() + 2 * ItemPadding);
        return size;
    }
};

// The width the bar needs in `font`: its frame on both sides and each visible caption, measured
// without the "&" marks.
int captionsWidth(const QMenuBar* bar, const QFont& font)
{
    const QFontMetrics metrics(font);
    int width = 2 * bar->style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, bar);
    for (const QAction* action : bar->actions())
        if (action->isVisible())
            width += metrics.size(Qt::TextShowMnemonic, action->text()).width() + 2 * ItemPadding;
    return width;
}

} // namespace

void FitMenuBar(QMenuBar* bar, int width)
{
    auto* style = new CompactMenuBarStyle;
    // QWidget::setStyle does not take ownership, so the bar is made the parent and deletes the
    // style with itself.
    style->setParent(bar);
    bar->setStyle(style);
    QFont font = bar->font();
    // A font sized in points reports a pixel size of -1, so the size really used is looked up.
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    // Shrinking stops at 7 pixels, even if the captions are still too wide.
    while (captionsWidth(bar, font) > width && font.pixelSize() > 7)
        font.setPixelSize(font.pixelSize() - 1);
    bar->setFont(font);
}

} // namespace rastelo
