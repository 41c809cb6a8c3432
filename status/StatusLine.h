// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QTimer>

#include <utility>
#include <vector>

namespace rastelo {

// One line of status text that elides at its right end when the window is
// narrow, so that what comes first (the pointer's byte) stays in sight.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    // The parts of the line, joined with wide gaps; the pointer's part first.
    void SetPointer(const QString& pointer);
    void SetRest(const QString& columns, bool modified);
    // A word on the last command ("Not found"), between the two; empty for
    // none. It belongs to that command and goes with DropNote.
    void SetNote(const QString& note);
    const QString& Note() const { return note_; }
    // Another command runs or the view moves: the last command's note goes.
    void DropNote() { SetNote(QString()); }
    // How far a running job is ("Searching, 40%"), before the note; the job
    // sets it empty when it ends, whatever else happens meanwhile. Each job
    // (named by its owner) has its own, so one ending leaves another's.
    void SetProgress(const void* job, const QString& progress);
    // The rows selected, after the note; empty for none.
    void SetSelection(const QString& selection);
    // The name Save writes to, shown in the tooltip under the whole line.
    void SetSaveName(const QString& name);
    QString FullText() const;
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

signals:
    // The line's text changed to `text`, for those that say it elsewhere.
    void Shown(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();
    void redrawNow();

    QString pointer_, note_, selection_, rest_, saveName_;
    std::vector<std::pair<const void*, QString>> progress_;
    // The line is redrawn at most this often however fast the pointer moves.
    QTimer redraw_;
};

} // namespace rastelo
