// SPDX-License-Identifier: GPL-3.0-or-later
#include "LongWork.h"

namespace rastelo {

// Wraps the runner to turn its signals into status notes: progress repeats the current note, the
// end clears it. Start first stops any running pass, whose ending therefore runs before the new
// name is stored.
LongWork::LongWork(QObject* parent)
    : QObject(parent)
{
    connect(&runner_, &PassRunner::Progressed, this, [this] { emit NoteChanged(Note()); });
    connect(&runner_, &PassRunner::Ended, this, [this] { emit NoteChanged(QString()); });
}

LongWork::~LongWork() { Abandon(); }

void LongWork::Start(const QString& what, Job job, Ending ended)
{
    Stop();
    what_ = what;
    runner_.Start(std::move(job), std::move(ended));
    emit NoteChanged(Note());
}

bool LongWork::Cancel()
{
    // Read before Cancel sets the flag, so a repeated request returns true without a second note.
    const bool asked = runner_.CancelAsked();
    if (!runner_.Cancel())
        return false;
    if (!asked)
        emit NoteChanged(Note());
    return true;
}

QString LongWork::Note() const
{
    if (!Running())
        return {};
    if (runner_.CancelAsked())
        return QStringLiteral("Stopping...");
    return QStringLiteral("%1, %2%").arg(what_).arg(runner_.Current()->Percent(99));
}

} // namespace rastelo
