// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompactMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIconEngine>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>

namespace rastelo {

namespace {

constexpr int ItemPadding = 2; // each side of a caption

// An icon of the base style, read when first asked for.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    const QIcon& icon()
    {
        if (!read_) {
            read_ = true;
            if (style_)
                icon_ = style_->standardIcon(which_);
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    bool read_ = false;
    QIcon icon_;
};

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
        if (type == CT_MenuBarItem)
            size.setWidth(contents.width() + 2 * ItemPadding);
        return size;
    }
    // A title the bar holds the keyboard on (after Alt, or Esc in its menu)
    // is drawn as highlighted as an open one: without it, keys seem dead.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarItem && (option->state & State_Selected) && !(option->state & State_Sunken)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem shown(*item);
                shown.state |= State_Sunken;
                QProxyStyle::drawControl(element, &shown, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStandardIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

constexpr int SmallestPixels = 7;

// The captions' own width in the font, without padding or frame.
int captionsWidth(const QMenuBar* bar, const QFont& font)
{
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QAction* action : bar->actions())
        if (action->isVisible())
            width += metrics.size(Qt::TextShowMnemonic, action->text()).width();
    return width;
}

// The padding around the captions and the bar's frame.
int spacingWidth(const QMenuBar* bar)
{
    const QList<QAction*> actions = bar->actions();
    const auto visible =
        std::count_if(actions.cbegin(), actions.cend(), [](const QAction* action) { return action->isVisible(); });
    return 2 * bar->style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, bar) +
           static_cast<int>(visible) * 2 * ItemPadding;
}

} // namespace

void UseCompactMenuBarStyle()
{
    // Asking the application for its style would make one first.
    static QPointer<QStyle> installed;
    if (installed)
        return;
    installed = new CompactMenuBarStyle;
    QApplication::setStyle(installed);
}

void FitMenuBar(QMenuBar* bar, int width)
{
    UseCompactMenuBarStyle();
    QFont font = bar->font();
    int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    font.setPixelSize(pixels);
    const int room = width - spacingWidth(bar);
    const int captions = captionsWidth(bar, font);
    if (captions > room && pixels > SmallestPixels) {
        // Each size tried loads a font: the first guess scales the captions
        // down by how far they overflow, and then steps down until they fit.
        pixels = std::clamp(pixels * room / std::max(captions, 1), SmallestPixels, pixels - 1);
        font.setPixelSize(pixels);
        while (captionsWidth(bar, font) > room && pixels > SmallestPixels)
            font.setPixelSize(--pixels);
    }
    bar->setFont(font);
}

} // namespace rastelo
