// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuItem.h"

#include "AccessKeys.h"

namespace rastelo {

void RadioGroup::Add(MenuItem* item)
{
    items_.push_back(item);
    display_->addAction(item);
}

void RadioGroup::Checked(MenuItem* item)
{
    for (MenuItem* other : items_)
        if (other != item)
            other->checked_ = false;
    SyncDisplay();
}

void RadioGroup::SyncDisplay()
{
    // The checked item last: the exclusive display group unchecks the rest.
    for (MenuItem* item : items_)
        if (!item->checked_)
            item->syncDisplay();
    for (MenuItem* item : items_)
        if (item->checked_)
            item->syncDisplay();
}

MenuItem::MenuItem(QObject* parent, const QString& name, const QString& caption, const QKeySequence& shortcut,
                   const QString& shortcutText)
    : QAction(parent), caption_(caption), shortcutText_(shortcutText)
{
    setObjectName(name);
    setShortcut(shortcut);
    SetShownCaption(caption);
    connect(this, &QAction::triggered, this, &MenuItem::onTriggered);
}

void MenuItem::SetShownCaption(const QString& shown)
{
    // Text after a tab is what the menu shows as the short-cut, which keeps
    // the order Shift, Ctrl, Alt.
    setText(shortcutText_.isEmpty() ? shown : shown + QLatin1Char('\t') + shortcutText_);
}

void MenuItem::SetChecked(bool checked)
{
    checked_ = checked;
    if (group_ && checked)
        group_->Checked(this);
    else
        syncDisplay();
}

void MenuItem::MakeCheckItem() { setCheckable(true); }

void MenuItem::MakeRadioItem(RadioGroup& group)
{
    setCheckable(true);
    group_ = &group;
    group.Add(this);
}

void MenuItem::syncDisplay()
{
    if (!isCheckable() || isChecked() == checked_)
        return;
    setChecked(checked_); // emits no triggered(), so no handler runs
}

void MenuItem::onTriggered()
{
    // Qt has toggled the display already; the handler decides the state.
    if (group_)
        group_->SyncDisplay();
    else
        syncDisplay();
    if (OnClick)
        OnClick(this);
}

void AssignAccessKeys(const std::vector<MenuItem*>& level)
{
    std::vector<std::string> captions;
    std::vector<MenuItem*> visible;
    for (MenuItem* item : level) {
        if (!item->isVisible())
            continue;
        visible.push_back(item);
        captions.push_back(item->Caption().toStdString());
    }
    const auto shown = rastelo::AssignAccessKeys(captions);
    for (size_t i = 0; i < visible.size(); ++i)
        visible[i]->SetShownCaption(QString::fromStdString(shown[i]));
}

} // namespace rastelo
