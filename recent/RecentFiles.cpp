// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecentFiles.h"

#include "QtPath.h"

#include <QMenu>
#include <QSettings>

#include <filesystem>

namespace rastelo {

namespace {

const QString Key = QStringLiteral("recentFiles");

// A missing key gives an empty list, so the first run starts with no files.
std::vector<std::string> stored(const QSettings& settings)
{
    std::vector<std::string> files;
    for (const QVariant& entry : settings.value(Key).toList())
        files.push_back(entry.toByteArray().toStdString());
    return files;
}

} // namespace

// list_ is read through settings_, which works because settings_ is declared, and so built, before
// it. The entry must already have its submenu, since fillMenu uses it at once.
RecentFiles::RecentFiles(QAction* entry, QObject* parent) : QObject(parent), entry_(entry), list_(stored(settings_))
{
    writeLater_.setSingleShot(true);
    writeLater_.setInterval(1000);
    connect(&writeLater_, &QTimer::timeout, this, &RecentFiles::write);
    fillMenu();
}

RecentFiles::~RecentFiles()
{
    if (writeLater_.isActive())
        write();
}

void RecentFiles::Opened(const std::string& path)
{
    std::error_code error;
    const auto whole = std::filesystem::absolute(path, error);
    // Normalising works on the text alone: from /roms, "a/../b.bin" is kept as "/roms/b.bin". If
    // no absolute path can be made, the name is kept as given.
    list_.Opened(error ? path : whole.lexically_normal().string());
    store();
}

void RecentFiles::Remove(const std::string& path)
{
    list_.Remove(path);
    store();
}

void RecentFiles::store()
{
    fillMenu();
    // Starting a running timer restarts it, so several changes in quick succession end in one
    // write, a second after the last.
    writeLater_.start();
}

void RecentFiles::write()
{
    // write also runs from the destructor, where the timer is still active.
    writeLater_.stop();
    QVariantList entries;
    for (const std::string& file : list_.Files())
        entries << QByteArray::fromStdString(file);
    settings_.setValue(Key, entries);
}

void RecentFiles::fillMenu()
{
    QMenu* menu = entry_->menu();
    menu->clear();
    int number = 1;
    for (const std::string& file : list_.Files()) {
        QString text = QtPath(file);
        // A single & would mark a shortcut key in a menu text; doubled, it shows as itself.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The name is filled in last, so a "%1" inside it is not taken for a placeholder.
        QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(text));
        connect(action, &QAction::triggered, this, [this, file] {
            if (Chosen)
                Chosen(file);
        });
    }
    entry_->setEnabled(!list_.Files().empty());
}

} // namespace rastelo
