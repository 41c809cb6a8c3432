// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecentList.h"

#include <QObject>
#include <QSettings>
#include <QTimer>

#include <functional>

class QAction;

namespace rastelo {

// The File menu's recent files, kept between runs in the user's settings as
// the names' own bytes, so that any name comes back as it was.
class RecentFiles : public QObject {
    Q_OBJECT
public:
    // `entry` is the menu item whose submenu lists the files.
    RecentFiles(QAction* entry, QObject* parent);
    // Writes a change still waiting.
    ~RecentFiles() override;

    // A file was opened: it goes to the top. Relative names are kept whole.
    void Opened(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Files() const { return list_.Files(); }

    // Runs with the name of the entry chosen.
    std::function<void(const std::string& path)> Chosen;

private:
    void store();
    void write();
    void fillMenu();

    QAction* entry_;
    QSettings settings_;
    // A change is written a moment later, not while a file is being opened
    // and the window drawn.
    QTimer writeLater_;
    RecentList list_;
};

} // namespace rastelo
