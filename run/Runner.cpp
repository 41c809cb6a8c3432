// SPDX-License-Identifier: GPL-3.0-or-later
#include "Runner.h"

#include "Dialogs.h"
#include "QtDialogs.h"
#include "RunArguments.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace rastelo {

std::optional<RunChoice> StoredRunChoice()
{
    const QSettings settings;
    const QString program = settings.value(QStringLiteral("run/program")).toString();
    if (program.isEmpty())
        return std::nullopt;
    return RunChoice{program.toStdString(), settings.value(QStringLiteral("run/arguments")).toString().toStdString()};
}

void StoreRunChoice(const RunChoice& choice)
{
    QSettings settings;
    settings.setValue(QStringLiteral("run/program"), QString::fromStdString(choice.Program));
    settings.setValue(QStringLiteral("run/arguments"), QString::fromStdString(choice.Arguments));
}

std::optional<RunChoice> AskRunChoice(Dialogs& dialogs, QWidget* owner, const std::optional<RunChoice>& current)
{
    QDialog box(owner);
    box.setObjectName(QStringLiteral("RunWith"));
    box.setWindowTitle(QStringLiteral("Run with"));
    auto* program = new QLineEdit(&box);
    program->setObjectName(QStringLiteral("Program"));
    program->setPlaceholderText(QStringLiteral("stella"));
    auto* arguments = new QLineEdit(&box);
    arguments->setObjectName(QStringLiteral("Arguments"));
    arguments->setPlaceholderText(QStringLiteral("%f"));
    if (current) {
        program->setText(QString::fromStdString(current->Program));
        arguments->setText(QString::fromStdString(current->Arguments));
    }
    auto* layout = new QFormLayout(&box);
    layout->addRow(QStringLiteral("&Program:"), program);
    layout->addRow(QStringLiteral("&Arguments:"), arguments);
    auto* help = new QLabel(QStringLiteral("A path, or a name found on PATH. %f stands for the file; "
                                           "without it the file is the last argument."),
                            &box);
    help->setWordWrap(true);
    layout->addRow(help);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addRow(buttons);
    dialogs.Exec(box);
    if (box.result() != QDialog::Accepted || program->text().trimmed().isEmpty())
        return std::nullopt;
    return RunChoice{program->text().trimmed().toStdString(), arguments->text().toStdString()};
}

std::optional<std::string> StartRun(const RunChoice& choice, const std::string& file)
{
    const QString program = QString::fromStdString(choice.Program);
    // Where the program is, as the system would look for it: a name without
    // a slash on PATH.
    const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(found);
    if (found.isEmpty() || !info.exists())
        return CannotRunText(choice.Program, "No such file or directory");
    if (!info.isFile() || !info.isExecutable())
        return CannotRunText(choice.Program, "Permission denied");

    const auto words = SplitArguments(choice.Arguments);
    if (!words)
        return CannotRunText(choice.Program, "its arguments have a quote that is not closed");
    QStringList arguments;
    for (const std::string& argument : RunArguments(*words, file, QDir::currentPath().toStdString()))
        arguments << QtPath(argument);
    QProcess process;
    process.setProgram(found);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        return CannotRunText(choice.Program, process.errorString().toStdString());
    return std::nullopt;
}

void RunOnFile(Dialogs& dialogs, QWidget* owner, const std::string& file, bool modified,
               const std::function<void()>& save)
{
    std::optional<RunChoice> choice = StoredRunChoice();
    if (!choice) {
        choice = AskRunChoice(dialogs, owner, std::nullopt);
        if (!choice)
            return;
        StoreRunChoice(*choice);
    }
    if (modified)
        save();
    if (const auto why = StartRun(*choice, file))
        dialogs.ShowError(*why);
}

void ChooseRunProgram(Dialogs& dialogs, QWidget* owner)
{
    if (const auto choice = AskRunChoice(dialogs, owner, StoredRunChoice()))
        StoreRunChoice(*choice);
}

} // namespace rastelo
