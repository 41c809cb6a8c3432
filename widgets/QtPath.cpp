// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtPath.h"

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

} // namespace rastelo
