// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuBarKeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace rastelo {

namespace {

// Qt leaves the bar in its keyboard mode after Esc in any of its menus; after
// a menu the mouse opened, this takes the bar out of it again.
class MenuBarKeyboard final : public QObject {
public:
    MenuBarKeyboard(QMenuBar* bar, QWidget* focus) : QObject(bar), bar_(bar), focus_(focus) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched == bar_) {
            byMouse_ = true;
        } else if (event->type() == QEvent::KeyPress && !QApplication::activePopupWidget()) {
            byMouse_ = false; // Alt, or a key while the bar holds the keyboard
        } else if (event->type() == QEvent::KeyPress && byMouse_ && isBarsMenu(watched)
                   && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            QTimer::singleShot(0, this, [this] { giveBack(); });
        }
        return false;
    }

private:
    bool isBarsMenu(QObject* watched) const
    {
        const auto* menu = qobject_cast<QMenu*>(watched);
        return menu && menu->menuAction() && bar_->actions().contains(menu->menuAction());
    }

    void giveBack()
    {
        byMouse_ = false;
        if (!bar_ || QApplication::activePopupWidget())
            return;
        if (bar_->activeAction()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(bar_, &escape);
        }
        if (focus_)
            focus_->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QMenuBar> bar_;
    QPointer<QWidget> focus_;
    bool byMouse_ = false;
};

} // namespace

void GiveKeyboardBackAfterMouseMenus(QMenuBar* bar, QWidget* focus)
{
    qApp->installEventFilter(new MenuBarKeyboard(bar, focus));
}

} // namespace rastelo
