// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <vector>

class QMenu;
class QMenuBar;

namespace rastelo {

class MenuItem;

// The radio items of one submenu: checking one unchecks the others.
class RadioGroup {
public:
    explicit RadioGroup(QObject* parent) : display_(new QActionGroup(parent)) {}
    void Add(MenuItem* item);
    void Checked(MenuItem* item);
    void SyncDisplay();

private:
    QActionGroup* display_;
    std::vector<MenuItem*> items_;
};

// A menu item as the system sees it: a caption, a tag, a checked state that
// only the handlers change (a click does not toggle it by itself), and a
// click handler that receives the item as its sender.
class MenuItem : public QAction {
    Q_OBJECT
public:
    MenuItem(QObject* parent, const QString& name, const QString& caption, const QKeySequence& shortcut = {},
             const QString& shortcutText = {});

    const QString& Caption() const { return caption_; }
    const QString& ShortcutText() const { return shortcutText_; }
    // The caption with its access key as shown; set once the level is known.
    void SetShownCaption(const QString& shown);

    int Tag = 0;

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    void MakeCheckItem();
    void MakeRadioItem(RadioGroup& group);

    std::function<void(MenuItem*)> OnClick;

private:
    friend class RadioGroup;
    void onTriggered();
    void syncDisplay();

    QString caption_;
    QString shortcutText_;
    bool checked_ = false;
    RadioGroup* group_ = nullptr;
};

// Gives the visible items of one menu level their access keys.
void AssignAccessKeys(const std::vector<MenuItem*>& level);

} // namespace rastelo
