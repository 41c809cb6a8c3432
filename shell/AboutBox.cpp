// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutBox.h"

#include "Version.h"

#include "AppIcon.h"
#include "Dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace rastelo {

namespace {

// Lays out a small dialog of fixed size by hand, with every child at a pixel position. Fonts are
// sized in pixels too, so that the text keeps to those positions whatever the screen's DPI.
// ShowAboutBox makes the box on the stack and hands it to Dialogs::Exec, and the labels and the
// button go with it as its children.
QFont pixelFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

QLabel* fixedLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* centreOn) : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(AppIcon());
    setFont(pixelFont(12));
    setFixedSize(210, 137);
    setAutoFillBackground(true);

    ProductName = fixedLabel(this, QStringLiteral("ProductName"), QStringLiteral("Rastelo"), {54, 11, 125, 24});
    ProductName->setFont(pixelFont(19));
    VersionLabel = fixedLabel(this, QStringLiteral("VersionLabel"), QStringLiteral("Version ") + QString::fromLatin1(Version), {54, 36, 125, 13});

    Copyright = new QLabel(QStringLiteral("\u00A9 2026, ") + QString::fromLatin1(Licence), this);
    Copyright->setObjectName(QStringLiteral("Copyright"));
    Copyright->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The label takes the size of its text here, so a longer licence name widens it to the right
    // of x = 34.
    Copyright->adjustSize();
    Copyright->move(34, 81);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(58, 103, 90, 26);
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Without a widget to centre on, the position is left to Qt and the window system.
    if (centreOn)
        move(centreOn->geometry().center() - QPoint(width() / 2, height() / 2));
}

void TAboutBox::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // Drawn at its default 32 pixels the icon ends at x = 50, just short of the labels at 54.
    painter.drawImage(QPoint(18, 12), AppIconImage());
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject the box on Esc, so the key must not reach the base class; Enter must,
    // since QDialog presses the default button there.
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // the box stays open
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowAboutBox(Dialogs& dialogs, QWidget* centreOn)
{
    TAboutBox box(centreOn);
    dialogs.Exec(box);
}

} // namespace rastelo
