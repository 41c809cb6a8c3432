// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace rastelo {

// The about box: product name, version and the application's icon. A new
// one is made for every showing. OK, Enter, Space and the close box close
// it; Esc does not.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* centreOn);

    QLabel* ProductName;
    QLabel* VersionLabel;
    QLabel* Copyright;
    QPushButton* OKButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows a fresh about box modally, centred on `centreOn`.
class Dialogs;
void ShowAboutBox(Dialogs& dialogs, QWidget* centreOn);

} // namespace rastelo
