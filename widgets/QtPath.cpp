// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtPath.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>

#ifndef _WIN32
#include <unistd.h>
#endif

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

namespace {

#ifndef _WIN32
// The canonical path of a name that is no text, in the system's bytes: its
// links and dots resolved where it exists, else its folder's, else made
// absolute as it stands.
std::string canonicalBytes(const std::string& path)
{
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string found(real);
        std::free(real);
        return found;
    }
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
        std::string found(real);
        std::free(real);
        return found + (found.ends_with('/') ? "" : "/") + name;
    }
    if (path.starts_with('/'))
        return path;
    char* here = ::getcwd(nullptr, 0);
    const std::string absolute = here ? std::string(here) + "/" + path : path;
    std::free(here);
    return absolute;
}
#endif

} // namespace

QString FileSettingsKey(const char* group, const std::string& path)
{
    const auto isText = [](const std::string& name) { return NativePath(QtPath(name)) == name; };
    QString native = QtPath(path);
    QByteArray canonical;
#ifndef _WIN32
    // A name that is no text does not survive a QString (every stray byte
    // becomes the same replacement character): where the file's canonical
    // path is no text, its own bytes make the key.
    const std::string real = canonicalBytes(path);
    if (!isText(real))
        canonical = QByteArray::fromStdString(real);
    else if (!isText(path))
        native = QtPath(real);
#endif
    if (canonical.isEmpty()) {
        const QString found = QFileInfo(native).canonicalFilePath();
        canonical = (found.isEmpty() ? QFileInfo(native).absoluteFilePath() : found).toUtf8();
    }
    // Slashes would make subgroups of the path; the key keeps it whole. A
    // name that is text gives the hex of its UTF-8, as it always has.
    return QString::fromLatin1(group) + QLatin1Char('/') + QString::fromLatin1(canonical.toHex());
}

} // namespace rastelo
