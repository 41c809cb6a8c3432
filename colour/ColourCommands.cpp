// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColourCommands.h"

#include "Dialogs.h"
#include "MenuItem.h"
#include "NamedLists.h"
#include "Numbers.h"
#include "QtPath.h"
#include "SessionWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace rastelo {

namespace {

// Holds the console colours in use and keeps them in step with the menu, the settings and the
// grid. Opening or replacing a file loads its stored columns; toggling a column or accepting the
// box edits a copy of them and passes it to apply, which keeps it, stores it under the file's
// path, updates the check and repaints. The palette belongs to no file and is stored under this
// one key. The commands act on the selected column, which must be a valid index into the columns.
const QString PaletteKey = QStringLiteral("colour/palette");

QString columnsKey(const std::string& path) { return FileSettingsKey("columncolours", path); }

ColumnColourings storedColumns(const std::string& path)
{
    // Starts with no colours, and ReadColumnColours leaves it so on a fault, which is how a bad
    // setting comes out as none.
    ColumnColourings columns{};
    std::string why;
    // A setting that does not read (written by hand, or by a later version)
    // is as good as none.
    ReadColumnColours(QSettings().value(columnsKey(path)).toString().toStdString(), columns, why);
    return columns;
}

void storeColumns(const std::string& path, const ColumnColourings& columns)
{
    // Empty text removes the key, so a file whose colours are all taken away leaves no entry
    // behind.
    const std::string text = FormatColumnColours(columns);
    if (text.empty())
        QSettings().remove(columnsKey(path));
    else
        QSettings().setValue(columnsKey(path), QString::fromStdString(text));
}

// One row of the box: where one kind of bit takes its colour from.
struct SourceRow {
    // Each item's data tells the source: -1 for none, a column's index counted from 0, or
    // MaxColumns for one colour.
    QComboBox* From;
    // Read only while From stands at one colour.
    QLineEdit* Value;
    QLabel* Shown;
};

} // namespace

Palette StoredPalette()
{
    // NTSC where the stored name is not a palette's.
    return ReadPaletteName(QSettings().value(PaletteKey).toString().toStdString()).value_or(Palette::Ntsc);
}

ColourCommands::ColourCommands(FileSession& session, MenuItem& asColours)
    : QObject(&session.Window().Frame()), session_(session), window_(session.Window()), asColours_(asColours)
{
    // The check follows the selected column, which the mouse and keys move.
    for (auto notice : {&ViewHome::LayoutChanged, &ViewHome::LookChanged})
        connect(&session_.Viewing, notice, this, [this] { ShowCheck(); });
    // Read from the settings just this once; ChoosePalette then changes both together.
    current_.Standard = StoredPalette();
    for (auto notice : {&FileSession::FileOpened, &FileSession::FileReplaced})
        connect(&session_, notice, this, [this](const std::string& path) { fileLoaded(path); });
    connect(&session_, &FileSession::FileClosed, this, [this] {
        // Path and columns go together, so that a closed file's colours are neither shown nor
        // stored for another. The palette stays.
        filePath_.clear();
        current_.Columns = {};
        ShowCheck();
    });
    // Saved under another name, the file keeps its colours under that name.
    connect(&session_, &FileSession::Renamed, this, [this](const std::string& path) {
        // The path changes first, so that this store and later ones go to the new name; the entry
        // under the old name is left alone.
        filePath_ = path;
        storeColumns(filePath_, current_.Columns);
    });
}

void ColourCommands::fileLoaded(const std::string& path)
{
    filePath_ = path;
    current_.Columns = storedColumns(path);
    // The item's check says what the remembered setting draws.
    ShowCheck();
}

void ColourCommands::ShowCheck()
{
    // The order matters: the selected column is looked up only with a file loaded and the grid
    // shown.
    asColours_.SetChecked(session_.Loaded() && window_.GridShown() && SelectedAsColours());
}

bool ColourCommands::SelectedAsColours() const
{
    return current_.Columns[static_cast<size_t>(session_.View.SelectedColumn)].AsColours;
}

void ColourCommands::apply(const ColumnColourings& columns)
{
    // Set before ShowCheck, which reads it to decide the check.
    current_.Columns = columns;
    if (!filePath_.empty())
        storeColumns(filePath_, columns);
    ShowCheck();
    if (window_.GridShown())
        window_.RepaintDirect();
}

void ColourCommands::ChoosePalette(Palette palette)
{
    // The check is left alone, since it depends on the columns and not on the palette.
    current_.Standard = palette;
    QSettings().setValue(PaletteKey, QString::fromLatin1(PaletteName(palette)));
    if (window_.GridShown())
        window_.RepaintDirect();
}

void ColourCommands::ToggleColumn()
{
    // Only AsColours flips in the copy. The sources for set and clear bits stay, so toggling twice
    // brings the coloured bits back.
    ColumnColourings columns = current_.Columns;
    bool& shown = columns[static_cast<size_t>(session_.View.SelectedColumn)].AsColours;
    shown = !shown;
    apply(columns);
}

void ColourCommands::ChooseSources()
{
    // Fixed before the box opens, so the result goes to the column the box names.
    const int32_t selected = session_.View.SelectedColumn;
    const ColumnColours was = current_.Columns[static_cast<size_t>(selected)];
    // The box is on the stack and owns the widgets created with it as parent, so they go when it
    // does.
    QDialog box(&window_.Frame());
    box.setObjectName(QStringLiteral("ColoursFromBox"));
    box.setWindowTitle(QStringLiteral("Colours from column"));
    auto* intro = new QLabel(QStringLiteral("Column %1's bits take their colours row by row from another column's "
                                            "bytes, as the console's colour registers do, or one colour throughout.")
                                 .arg(selected + 1),
                             &box);
    intro->setWordWrap(true);
    auto* message = new QLabel(&box);
    message->setObjectName(QStringLiteral("ColoursMessage"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    // Has no parent yet; the box's layout takes it over in addLayout.
    auto* form = new QFormLayout;

    auto makeRow = [&](const char* name, const QString& label, const QString& none, const ColourSource& source) {
        SourceRow row{new QComboBox(&box), new QLineEdit(&box), new QLabel(&box)};
        row.From->setObjectName(QString::fromLatin1(name) + QStringLiteral("From"));
        row.Value->setObjectName(QString::fromLatin1(name) + QStringLiteral("Value"));
        row.Shown->setObjectName(QString::fromLatin1(name) + QStringLiteral("Shown"));
        row.From->addItem(none, -1);
        // Offers the view's columns except the selected one, plus a source already set beyond the
        // view's width, so that pressing OK does not lose it. With a width of 2, the first column
        // selected and a source index of 3, the list holds columns 2 and 4.
        for (int32_t c = 0; c < MaxColumns; ++c)
            if (c != selected && (c < session_.View.ByteWidth || (source.From == ColourSource::Kind::Column
                                                                  && source.Column == c)))
                row.From->addItem(QStringLiteral("Column %1's bytes").arg(c + 1), c);
        // MaxColumns is one past the last column index, so it cannot be mistaken for a column.
        row.From->addItem(QStringLiteral("One colour"), MaxColumns);
        // The list is read by the row's label; the value beside it, which has
        // no label of its own, by the label and what it holds.
        row.From->setAccessibleName(WithoutAccessKey(label));
        row.Value->setAccessibleName(WithoutAccessKey(label) + QStringLiteral(" colour value"));
        row.Value->setText(QString::fromStdString(ColourValueText(source.Value)));
        const int index = source.From == ColourSource::Kind::Column ? row.From->findData(source.Column)
                        : source.From == ColourSource::Kind::Fixed  ? row.From->findData(MaxColumns)
                                                                    : 0;
        // findData gives -1 for a source that is not listed, such as the column itself; the first
        // item, no source, is then chosen.
        row.From->setCurrentIndex(std::max(index, 0));
        auto* line = new QHBoxLayout;
        line->addWidget(row.From, 1);
        line->addWidget(row.Value);
        line->addWidget(row.Shown);
        form->addRow(label, line);
        // QFormLayout sets a buddy by itself only when the field is a widget. This one is a
        // layout, and without a buddy the label's access key would lead nowhere.
        if (auto* buddy = qobject_cast<QLabel*>(form->labelForField(line)))
            buddy->setBuddy(row.From);
        return row;
    };
    const SourceRow set = makeRow("Set", QStringLiteral("&Set bits:"), QStringLiteral("Black, as without colours"), was.Set);
    const SourceRow clear =
        makeRow("Clear", QStringLiteral("&Clear bits:"), QStringLiteral("White, as without colours"), was.Clear);

    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(message);
    layout->addWidget(buttons);

    // A colour is a value from $00 to $FF, with or without $ or 0x.
    auto valueOf = [](const SourceRow& row) -> std::optional<uint8_t> {
        const auto value = ReadHexNumber(row.Value->text().trimmed().toStdString());
        // Refused before the cast, which would cut a value such as 100 hex down to 0.
        if (!value || *value > 0xFF)
            return std::nullopt;
        return static_cast<uint8_t>(*value);
    };
    auto sourceOf = [&](const SourceRow& row) {
        const int from = row.From->currentData().toInt();
        if (from < 0)
            return ColourSource{};
        // The 0 is only a fallback: OK is disabled while one colour is chosen and its value does
        // not read.
        if (from == MaxColumns)
            return ColourSource{ColourSource::Kind::Fixed, 0, valueOf(row).value_or(0)};
        return ColourSource{ColourSource::Kind::Column, from, 0};
    };
    auto check = [&] {
        QString problem;
        for (const SourceRow* row : {&set, &clear}) {
            const bool fixed = row->From->currentData().toInt() == MaxColumns;
            row->Value->setEnabled(fixed);
            const auto value = valueOf(*row);
            row->Shown->setText(fixed && value ? QString::fromStdString(ColourText(current_.Standard, *value))
                                               : QString());
            // The first row at fault gives the message, and text that does not read is no fault
            // while its row takes no fixed colour.
            if (fixed && !value && problem.isEmpty())
                problem = QStringLiteral("A colour is a hex value from 00 to FF, such as 1E.");
        }
        message->setText(problem);
        buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
    };
    for (const SourceRow* row : {&set, &clear}) {
        QObject::connect(row->From, &QComboBox::currentIndexChanged, &box, check);
        QObject::connect(row->Value, &QLineEdit::textChanged, &box, check);
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    // The rows were filled before the signals were connected, so the first state of the fields,
    // message and OK button has to be set by hand.
    check();
    window_.Boxes().Exec(box);
    if (box.result() != QDialog::Accepted)
        return;
    // Starts from the current columns and replaces only the two sources, so this column's
    // AsColours and the other columns are kept.
    ColumnColourings columns = current_.Columns;
    columns[static_cast<size_t>(selected)].Set = sourceOf(set);
    columns[static_cast<size_t>(selected)].Clear = sourceOf(clear);
    apply(columns);
}

} // namespace rastelo
