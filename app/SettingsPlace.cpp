// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsPlace.h"

#include "StatusLine.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#ifndef _WIN32
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rastelo {

namespace {

// Whether the settings file can be read and written, or made with the
// folders above it: the nearest folder that exists must let us in and
// write, and a file already there must let us read and write it.
bool Writable(const QString& file)
{
#ifdef _WIN32
    // The settings live in the user's part of the registry, always there.
    Q_UNUSED(file);
    return true;
#else
    const QByteArray name = QFile::encodeName(file);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0)
        return S_ISREG(st.st_mode) && ::access(name.constData(), R_OK | W_OK) == 0;
    if (errno != ENOENT)
        return false;
    for (QString folder = QFileInfo(file).absolutePath();; folder = QFileInfo(folder).absolutePath()) {
        const QByteArray path = QFile::encodeName(folder);
        if (::stat(path.constData(), &st) == 0)
            return S_ISDIR(st.st_mode) && ::access(path.constData(), W_OK | X_OK) == 0;
        // A folder that cannot be entered (EACCES) hides whether the rest exists.
        if (errno != ENOENT || folder == QDir::rootPath())
            return false;
    }
#endif
}

} // namespace

SettingsPlace::SettingsPlace()
{
    const QString file = QSettings().fileName();
    if (Writable(file))
        return;
    notKept_ = "Settings are not kept: " + QDir::toNativeSeparators(QFileInfo(file).absolutePath()).toStdString()
             + " cannot be written.";
    throwaway_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/rastelo-settings-XXXXXX"));
    // Where even that cannot be made, the settings stay in memory, and
    // writing them fails on the folder they came from.
    if (!throwaway_->isValid())
        return;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, throwaway_->path());
}

void SettingsPlace::ShowNotKept(StatusLine& line) const
{
    if (!notKept_.empty())
        line.SetNote(QString::fromStdString(notKept_));
}

} // namespace rastelo
