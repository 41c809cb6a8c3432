// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusLine.h"

#include "PlainText.h"

#include <QPainter>

#include <algorithm>

namespace rastelo {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("StatusLine"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The line names labels and files, which are never markup.
    setTextFormat(Qt::PlainText);
    redraw_.setSingleShot(true);
    redraw_.setInterval(30);
    // The label holds the whole line as its text, which it does not draw
    // itself, so that a screen reader reads what is shown.
    // Its tooltip holds the whole line too, however narrow the window that
    // cuts it, and under it the name Save writes to.
    connect(&redraw_, &QTimer::timeout, this, [this] { redrawNow(); });
}

void StatusLine::redrawNow()
{
    redraw_.stop();
    const QString shown = FullText();
    const bool differs = shown != text();
    setText(shown);
    QStringList lines;
    for (const QString& line : {text(), saveName_})
        if (!line.isEmpty())
            lines << line;
    const QString tip = PlainToolTip(lines.join(QLatin1Char('\n')));
    if (toolTip() != tip)
        setToolTip(tip);
    update();
    if (differs)
        emit Shown(shown);
}

void StatusLine::SetPointer(const QString& pointer)
{
    if (pointer == pointer_)
        return;
    pointer_ = pointer;
    changed();
}

void StatusLine::SetRest(const QString& columns, bool modified)
{
    QString rest = columns;
    if (modified)
        rest += rest.isEmpty() ? QStringLiteral("Modified") : QStringLiteral("   Modified");
    if (rest == rest_)
        return;
    rest_ = rest;
    changed();
}

void StatusLine::SetSaveName(const QString& name)
{
    if (name == saveName_)
        return;
    saveName_ = name;
    changed();
}

void StatusLine::SetNote(const QString& note)
{
    if (note == note_)
        return;
    note_ = note;
    // A note comes seldom and says what a command did or how far it is: it
    // is in the label at once, not after the pointer's pace.
    redrawNow();
}

void StatusLine::SetProgress(const void* job, const QString& progress)
{
    const auto own = std::find_if(progress_.begin(), progress_.end(), [job](const auto& p) { return p.first == job; });
    if (own == progress_.end()) {
        if (progress.isEmpty())
            return;
        progress_.emplace_back(job, progress);
    } else if (progress.isEmpty()) {
        progress_.erase(own);
    } else if (own->second == progress) {
        return;
    } else {
        own->second = progress;
    }
    redrawNow();
}

void StatusLine::SetSelection(const QString& selection)
{
    if (selection == selection_)
        return;
    selection_ = selection;
    changed();
}

QString StatusLine::FullText() const
{
    QString jobs;
    for (const auto& [job, progress] : progress_)
        jobs += (jobs.isEmpty() ? QString() : QStringLiteral("   ")) + progress;
    QString text;
    for (const QString* part : {&pointer_, static_cast<const QString*>(&jobs), &note_, &selection_, &rest_}) {
        if (part->isEmpty())
            continue;
        if (!text.isEmpty())
            text += QStringLiteral("   ");
        text += *part;
    }
    return text;
}

void StatusLine::changed()
{
    if (!redraw_.isActive())
        redraw_.start();
}

void StatusLine::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect().adjusted(2, 0, -2, 0);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(FullText(), Qt::ElideRight, area.width()));
}

} // namespace rastelo
