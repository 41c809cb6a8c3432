// SPDX-License-Identifier: GPL-3.0-or-later
#include "Runner.h"

#include "Dialogs.h"
#include "QtPath.h"
#include "RunArguments.h"
#include "RunTurn.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#ifdef __linux__
#include <csignal>
#include <sys/types.h>
#endif

namespace rastelo {

// Chooses, remembers, starts and ends an outside program that is run on a file. RunOnFile takes
// the stored choice or asks for one, has edits saved, then launches through StartRun, at once or
// when a RunTurn calls back. StartRun records the process number with its start time, and
// StillRunning and EndRun compare that pair with ProcessStartTime before acting on the number.
std::optional<RunChoice> StoredRunChoice()
{
    const QSettings settings;
    const QString program = settings.value(QStringLiteral("run/program")).toString();
    if (program.isEmpty())
        return std::nullopt;
    return RunChoice{program.toStdString(), settings.value(QStringLiteral("run/arguments")).toString().toStdString(),
                     settings.value(QStringLiteral("run/oneatatime"), true).toBool()};
}

void StoreRunChoice(const RunChoice& choice)
{
    QSettings settings;
    settings.setValue(QStringLiteral("run/program"), QString::fromStdString(choice.Program));
    settings.setValue(QStringLiteral("run/arguments"), QString::fromStdString(choice.Arguments));
    settings.setValue(QStringLiteral("run/oneatatime"), choice.OneAtATime);
}

uint64_t ProcessStartTime(int64_t pid)
{
#ifdef __linux__
    // Field 22 of /proc/PID/stat, after the name in parentheses, which may
    // itself hold blanks and parentheses.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The last parenthesis ends the name even when the name holds one: in `42 (a) b) S 1` the text
    // from close + 2 begins at S.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // A process that has ended but is not yet reaped (a zombie, or dead)
    // runs no more.
    if (fields.isEmpty() || fields[0] == "Z" || fields[0] == "X")
        return 0;
    // The split begins at field 3, the state, so field 22 has index 22 - 3 = 19.
    return fields.size() > 19 ? fields[19].toULongLong() : 0;
#else
    (void)pid;
    // With 0 here StillRunning is false for every run, so off Linux nothing is signalled and
    // RunTurn starts the next program at once.
    return 0;
#endif
}

bool StillRunning(const StartedRun& run)
{
    // An ended process also yields 0, so without the test for 0 a run whose start time was not
    // recorded would match it.
    return run.Pid > 0 && run.StartTime != 0 && ProcessStartTime(run.Pid) == run.StartTime;
}

void EndRun(const StartedRun& run, bool kill)
{
    // Checked on each call: between the SIGTERM and a later SIGKILL the process may have ended and
    // its number passed to another.
    if (!StillRunning(run))
        return;
#ifdef __linux__
    ::kill(static_cast<pid_t>(run.Pid), kill ? SIGKILL : SIGTERM);
#else
    (void)kill;
#endif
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
    auto* oneAtATime = new QCheckBox(QStringLiteral("&End the program the last Run started first"), &box);
    oneAtATime->setObjectName(QStringLiteral("OneAtATime"));
    oneAtATime->setChecked(!current || current->OneAtATime);
    layout->addRow(QStringLiteral("&Program:"), program);
    layout->addRow(QStringLiteral("&Arguments:"), arguments);
    layout->addRow(oneAtATime);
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
    // OK on a blank program counts as a cancel, so that no empty name is stored, which
    // StoredRunChoice would read as no choice.
    if (box.result() != QDialog::Accepted || program->text().trimmed().isEmpty())
        return std::nullopt;
    return RunChoice{program->text().trimmed().toStdString(), arguments->text().toStdString(), oneAtATime->isChecked()};
}

std::optional<std::string> StartRun(const RunChoice& choice, const std::string& file, StartedRun* started)
{
    const QString program = QString::fromStdString(choice.Program);
    // Where the program is, as the system would look for it: a name without
    // a slash on PATH.
    const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(found);
    // A relative name with a slash is looked up from the current folder; found is empty when PATH
    // has no such program.
    if (found.isEmpty() || !info.exists())
        return CannotRunText(choice.Program, "No such file or directory");
    if (!info.isFile() || !info.isExecutable())
        return CannotRunText(choice.Program, "Permission denied");

    // The line is split before the file name goes in, so blanks in the name part nothing:
    // `--rom=%f` with `my game.bin` stays one argument, `--rom=my game.bin`.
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
    qint64 pid = 0;
    // Detached, so that the program goes on when the local process object is destroyed.
    if (!process.startDetached(&pid))
        return CannotRunText(choice.Program, process.errorString().toStdString());
    // Written only after a successful start: a failed one leaves the caller's record of the
    // earlier program as it was.
    if (started)
        *started = {pid, ProcessStartTime(pid)};
    return std::nullopt;
}

void RunOnFile(Dialogs& dialogs, QWidget* owner, const std::string& file, bool modified,
               const std::function<void()>& save, RunTurn* turn)
{
    std::optional<RunChoice> choice = StoredRunChoice();
    if (!choice) {
        choice = AskRunChoice(dialogs, owner, std::nullopt);
        if (!choice)
            return;
        StoreRunChoice(*choice);
    }
    // The program gets only the file's name, so the edits must be on disk first. When save throws,
    // the start below is not reached, but a choice made just now stays stored.
    if (modified)
        save();
    // The choice and the file name are copied because a RunTurn may call this from its timer after
    // RunOnFile has returned; dialogs is only referenced and must outlive the wait.
    auto start = [&dialogs, choice = *choice, file](StartedRun& started) {
        if (const auto why = StartRun(choice, file, &started))
            dialogs.ShowError(*why);
    };
    if (!turn) {
        StartedRun started;
        start(started);
        return;
    }
    // One emulator at a time: the one the last Run started goes first, and
    // only that one.
    turn->StartAfterLast(choice->OneAtATime, start);
}

void ChooseRunProgram(Dialogs& dialogs, QWidget* owner)
{
    if (const auto choice = AskRunChoice(dialogs, owner, StoredRunChoice()))
        StoreRunChoice(*choice);
}

} // namespace rastelo
