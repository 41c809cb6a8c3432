// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Matcher.h"
#include "Pattern.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rastelo {

// The small box beside the main window where a search is typed. It stays
// open while the user works in the main window. A pattern that cannot be
// read says why inside the box and leaves the buttons disabled.
class FindBox : public QDialog {
    Q_OBJECT
public:
    explicit FindBox(QWidget* owner);

    struct Search {
        Pattern What;
        Variants Forms;
    };
    // What the box asks for now, or nothing while its pattern is unreadable.
    std::optional<Search> Current() const { return current_; }
    QString Message() const;

    // Find next (true) or Find previous (false) pressed.
    std::function<void(bool forward)> Requested;
    // The box was closed.
    std::function<void()> Closed;

    QLineEdit* PatternField;
    QComboBox* KindList;
    QCheckBox *MirroredBox, *UpsideDownBox, *InvertedBox, *MatchCaseBox;
    QPushButton *NextButton, *PreviousButton;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void reread();

    QLabel* message_;
    std::optional<Search> current_;
};

} // namespace rastelo
