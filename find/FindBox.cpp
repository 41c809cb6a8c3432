// SPDX-License-Identifier: GPL-3.0-or-later
#include "FindBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace rastelo {

// Keeps one parsed search in step with the fields of a modeless dialog. A change of the pattern,
// the kind or a check box runs reread(), which parses the text afresh, sets current_ to a search
// or to nothing, and shows the reason or enables the two buttons to match. The buttons and the F3
// shortcuts search nothing themselves: they pass a direction to Requested, and the owner fetches
// the search through Current().
FindBox::FindBox(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FindBox"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);

    PatternField = new QLineEdit(this);
    PatternField->setObjectName(QStringLiteral("Pattern"));
    PatternField->setPlaceholderText(QStringLiteral("A9 00 85 02"));
    KindList = new QComboBox(this);
    KindList->setObjectName(QStringLiteral("Kind"));
    // The row number is cast straight to PatternKind and also picks the example text in reread(),
    // so the order here must match both.
    KindList->addItems({QStringLiteral("Hex bytes"), QStringLiteral("Bits"), QStringLiteral("Text")});
    MirroredBox = new QCheckBox(QStringLiteral("&Mirrored too"), this);
    UpsideDownBox = new QCheckBox(QStringLiteral("&Upside down too"), this);
    InvertedBox = new QCheckBox(QStringLiteral("&Inverted too"), this);
    MatchCaseBox = new QCheckBox(QStringLiteral("Match &case"), this);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("FindMessage"));
    message_->setWordWrap(true);
    NextButton = new QPushButton(QStringLiteral("Find &next"), this);
    // Alt+P belongs to the pattern field.
    PreviousButton = new QPushButton(QStringLiteral("Find pre&vious"), this);
    // Enter in the pattern field presses Find next; while that button is disabled it does nothing.
    NextButton->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Pattern:"), PatternField);
    fields->addRow(QStringLiteral("&Kind:"), KindList);
    auto* options = new QGridLayout;
    options->addWidget(MirroredBox, 0, 0);
    options->addWidget(UpsideDownBox, 0, 1);
    options->addWidget(InvertedBox, 1, 0);
    options->addWidget(MatchCaseBox, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PreviousButton);
    buttons->addWidget(NextButton);
    auto* layout = new QVBoxLayout(this);
    // The box is as large as what it shows: a message that comes and goes
    // leaves no blank row behind.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addLayout(options);
    layout->addWidget(message_);
    layout->addLayout(buttons);

    for (QCheckBox* box : {MirroredBox, UpsideDownBox, InvertedBox, MatchCaseBox})
        connect(box, &QCheckBox::toggled, this, [this] { reread(); });
    connect(PatternField, &QLineEdit::textChanged, this, [this] { reread(); });
    connect(KindList, &QComboBox::currentIndexChanged, this, [this] { reread(); });
    connect(NextButton, &QPushButton::clicked, this, [this] {
        if (Requested && current_)
            Requested(true);
    });
    connect(PreviousButton, &QPushButton::clicked, this, [this] {
        if (Requested && current_)
            Requested(false);
    });
    // F3 and Shift+F3 search again from the box as they do from the window.
    for (const bool forward : {true, false})
        connect(new QShortcut(forward ? QKeySequence(Qt::Key_F3) : QKeySequence(Qt::SHIFT | Qt::Key_F3), this),
                &QShortcut::activated, this, [this, forward] {
                    // The shortcuts stay active while the buttons are disabled, so this test is
                    // what keeps F3 from asking for a search with no readable pattern.
                    if (Requested && current_)
                        Requested(forward);
                });
    // No signal has fired since the connections were made, so the buttons, message and Match case
    // get their first state here.
    reread();
}

QString FindBox::Message() const { return message_->text(); }

void FindBox::reread()
{
    const auto kind = static_cast<PatternKind>(KindList->currentIndex());
    MatchCaseBox->setEnabled(kind == PatternKind::Text);
    // An example of what each kind takes.
    static const QString examples[] = {QStringLiteral("A9 00 85 02"), QStringLiteral("%01xx0010 %00111100"),
                                       QStringLiteral("SCORE")};
    // A combo box with no row chosen reports -1; the clamp keeps that inside the table.
    PatternField->setPlaceholderText(examples[std::clamp(KindList->currentIndex(), 0, 2)]);
    const QString text = PatternField->text();
    // Cleared before parsing, so an empty, refused or unreadable pattern leaves no earlier search
    // behind. An empty one gives no message either, only disabled buttons.
    current_.reset();
    QString why;
    if (!text.isEmpty()) {
        // Text is found as Latin-1 bytes; a character beyond it cannot be.
        std::string bytes;
        if (kind == PatternKind::Text) {
            for (const QChar c : text) {
                // Each UTF-16 unit up to 0xFF becomes the byte of the same value: U+00E9 gives
                // 0xE9, while U+20AC is refused and named in the message.
                if (c.unicode() > 0xFF) {
                    why = QStringLiteral("Not a Latin-1 character: ") + c;
                    break;
                }
                bytes += static_cast<char>(c.unicode());
            }
        } else {
            bytes = text.toStdString();
        }
        // A refused character skips the parse, or the bytes gathered before it would pass for the
        // whole pattern.
        if (why.isEmpty()) {
            const PatternRead read = ReadPattern(bytes, kind, MatchCaseBox->isChecked());
            if (read.Value)
                current_ = Search{*read.Value, {MirroredBox->isChecked(), UpsideDownBox->isChecked(), InvertedBox->isChecked()}};
            else
                why = QString::fromStdString(read.Error);
        }
    }
    message_->setText(why);
    message_->setVisible(!why.isEmpty());
    NextButton->setEnabled(current_.has_value());
    PreviousButton->setEnabled(current_.has_value());
}

// Esc and the close button both hide the dialog rather than destroy it, so this one place hears of
// either, and the box can be shown again with its fields as they were.
void FindBox::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (Closed)
        Closed();
}

} // namespace rastelo
