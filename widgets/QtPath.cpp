// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtPath.h"

#include <QFileInfo>

#include <QFile>

namespace rastelo {

std::string NativePath(const QString& path)
{
#ifdef _WIN32
    return path.toStdString(); // the Windows file routines take UTF-8
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString QtPath(const std::string& path)
{
#ifdef _WIN32
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

QString FileSettingsKey(const char* group, const std::string& path)
{
    const QString native = QtPath(path);
    const QString found = QFileInfo(native).canonicalFilePath();
    const QString canonical = found.isEmpty() ? QFileInfo(native).absoluteFilePath() : found;
    // Slashes would make subgroups of the path; the key keeps it whole.
    return QString::fromLatin1(group) + QLatin1Char('/') + QString::fromLatin1(canonical.toUtf8().toHex());
}

} // namespace rastelo
