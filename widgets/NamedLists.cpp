// SPDX-License-Identifier: GPL-3.0-or-later
#include "NamedLists.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace rastelo {

// Makes Qt's accessibility layer name each drop-down list by its label. ReadListsByTheirLabels
// registers a factory with Qt, which calls it when an accessible interface is wanted for an
// object; for a combo box the factory makes a NamedList. That object keeps no state of its own and
// reads the widget on every call, so a changed label, item or popup shows in the next answer.
QString WithoutAccessKey(const QString& text)
{
    QString said;
    said.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == QLatin1Char('&')) {
            // The character after an ampersand is taken as it stands: "&Size" gives "Size" and
            // "R&&D" gives "R&D". A lone ampersand at the end is dropped, and the break keeps the
            // read below from passing the end.
            ++at;
            if (at == text.size())
                break;
        }
        said += text[at];
    }
    return said;
}

QString LabelOf(const QWidget* field)
{
    const QWidget* box = field ? field->parentWidget() : nullptr;
    if (!box)
        return {};
    // Only direct children of the field's own parent are searched, so a buddy label placed in
    // another container is not found. The first match wins.
    for (const QObject* child : box->children())
        if (const auto* label = qobject_cast<const QLabel*>(child); label && label->buddy() == field)
            return WithoutAccessKey(label->text());
    return {};
}

namespace {

// A drop-down list as Qt shows it elsewhere: its popup list (and its line,
// when it is editable) as children, opened and closed by its actions; only
// its name differs.
class NamedList : public QAccessibleWidget {
public:
    explicit NamedList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name: {
            const QString name = list()->accessibleName();
            return name.isEmpty() ? LabelOf(list()) : name;
        }
        case QAccessible::Value:
            return list()->isEditable() ? list()->lineEdit()->text() : list()->currentText();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    // This count, child() and indexOfChild() must agree: the popup's view is 0, and the line edit
    // is 1 only while the list is editable.
    int childCount() const override { return list()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(list()->view());
        if (index == 1 && list()->isEditable())
            return QAccessible::queryAccessibleInterface(list()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == list()->view())
            return 0;
        if (list()->isEditable() && child->object() == list()->lineEdit())
            return 1;
        return -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // The same test decides in doAction whether to open or close.
        state.expanded = list()->view()->isVisible();
        state.collapsed = !state.expanded;
        state.editable = list()->isEditable();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        // Both actions toggle the popup; the rest go to the base class.
        if (action == showMenuAction() || action == pressAction()) {
            if (list()->view()->isVisible())
                list()->hidePopup();
            else
                list()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* namedListFor(const QString& className, QObject* object)
{
    // Qt asks again with each base class's name, so a subclass of QComboBox gets here too unless a
    // factory answers for its own name first. Null leaves the object to the other factories.
    if (className == QLatin1String("QComboBox"))
        if (auto* list = qobject_cast<QComboBox*>(object))
            return new NamedList(list);
    return nullptr;
}

} // namespace

void ReadListsByTheirLabels()
{
    // The static's initialiser runs once, so repeated calls install a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(namedListFor);
        return true;
    }();
    (void)installed;
}

} // namespace rastelo
