// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "GotoOffset.h"
#include "Version.h"

#include <QCommandLineParser>
#include <QFile>

#include <climits>

namespace rastelo {

namespace {

QString decoded(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

bool readNumber(const QString& text, int32_t low, int32_t high, int32_t& value)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    if (!ok || number < low || number > high)
        return false;
    value = number;
    return true;
}

} // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows any file as a picture of its bits and lets you edit them."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and the licence."));
    const QCommandLineOption exportTo(QStringLiteral("export"),
                                      QStringLiteral("Writes a PNG picture of FILE to OUT instead of opening a window."),
                                      QStringLiteral("OUT"));
    const QCommandLineOption bits(QStringLiteral("bits"),
                                  QStringLiteral("Export one pixel a bit, set bits black on white, instead of the "
                                                 "grid as the window shows it."));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Columns side by side, 1 to 6 (1)."),
                                   QStringLiteral("N"));
    const QCommandLineOption stretch(QStringLiteral("stretch"), QStringLiteral("Cells twice as wide."));
    const QCommandLineOption invert(QStringLiteral("invert"), QStringLiteral("Set bits light, clear bits dark."));
    const QCommandLineOption mirror(QStringLiteral("mirror"), QStringLiteral("Columns and bits right to left."));
    const QCommandLineOption playfield(QStringLiteral("playfield"),
                                       QStringLiteral("The bit order of the Atari 2600 playfield registers."));
    const QCommandLineOption descend(QStringLiteral("descend"), QStringLiteral("Rows run backwards through the file."));
    const QCommandLineOption offsets(QStringLiteral("offsets"),
                                     QStringLiteral("The file offset, in hexadecimal, that each column shows first "
                                                    "(0 for any not given)."),
                                     QStringLiteral("A,B,..."));
    const QCommandLineOption rows(QStringLiteral("rows"),
                                  QStringLiteral("Rows to draw (28, as a window of the default size)."),
                                  QStringLiteral("N"));
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("Draw the whole file: one row a byte."));
    parser.addOptions({help, version, exportTo, bits, width, stretch, invert, mirror, playfield, descend, offsets, rows,
                       all});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The file to show or export."));

    QStringList decodedArguments;
    for (const std::string& argument : arguments)
        decodedArguments << decoded(argument);
    auto fail = [&](const QString& why) {
        line.Run = CommandLine::Mode::Error;
        line.Text = "rastelo: " + why.toStdString() + "\nTry 'rastelo --help'.\n";
        return line;
    };
    if (!parser.parse(decodedArguments))
        return fail(parser.errorText());

    if (parser.isSet(help)) {
        line.Run = CommandLine::Mode::Help;
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("rastelo"));
        line.Text = text.toStdString() + "\nExample:\n  rastelo --export sprite.png --bits --width 2 "
                                                      "--offsets 620,720 --rows 16 game.a26\n";
        return line;
    }
    if (parser.isSet(version)) {
        line.Run = CommandLine::Mode::Version;
        line.Text = std::string("Rastelo ") + Version + "\nLicence: " + Licence
                  + " <https://www.gnu.org/licenses/gpl-3.0.html>\n"
                    "This is free software: you are free to change and redistribute it.\n"
                    "There is NO WARRANTY, to the extent permitted by law.\n";
        return line;
    }

    // The first file argument, taken back from the process's own bytes so
    // that a name that is no valid text stays as typed.
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) {
        line.File = files.first().toStdString();
        for (size_t i = 1; i < arguments.size(); ++i)
            if (decodedArguments[static_cast<qsizetype>(i)] == files.first()) {
                line.File = arguments[i];
                break;
            }
    }
    if (!parser.isSet(exportTo))
        return line;

    line.Run = CommandLine::Mode::Export;
    ExportRequest& request = line.Export;
    request.Output = parser.value(exportTo).toStdString();
    for (size_t i = 1; i + 1 < arguments.size(); ++i)
        if (decodedArguments[static_cast<qsizetype>(i + 1)] == parser.value(exportTo))
            request.Output = arguments[i + 1];
    if (request.Output.empty())
        return fail(QStringLiteral("--export needs the name of the picture to write"));
    if (files.isEmpty())
        return fail(QStringLiteral("--export needs a FILE to draw"));
    request.Bits = parser.isSet(bits);
    request.Stretch = parser.isSet(stretch);
    request.Invert = parser.isSet(invert);
    request.Mirror = parser.isSet(mirror);
    request.Playfield = parser.isSet(playfield);
    request.Descend = parser.isSet(descend);
    if (parser.isSet(width) && !readNumber(parser.value(width), 1, 6, request.Width))
        return fail(QStringLiteral("--width takes a number of columns from 1 to 6, not '%1'").arg(parser.value(width)));
    if (parser.isSet(rows) && parser.isSet(all))
        return fail(QStringLiteral("--rows and --all cannot both be given"));
    request.Rows = DefaultRows;
    if (parser.isSet(all))
        request.Rows.reset();
    int32_t rowCount = 0;
    if (parser.isSet(rows)) {
        if (!readNumber(parser.value(rows), 1, INT32_MAX, rowCount))
            return fail(QStringLiteral("--rows takes a number of rows from 1 up, not '%1'").arg(parser.value(rows)));
        request.Rows = rowCount;
    }
    if (parser.isSet(offsets)) {
        const QStringList parts = parser.value(offsets).split(QLatin1Char(','));
        if (parts.size() > 6)
            return fail(QStringLiteral("--offsets takes at most 6 offsets"));
        for (const QString& part : parts) {
            const QByteArray digits = part.toLatin1();
            const int32_t offset = ParseHexOffset(digits.toStdString());
            if (offset < 0 || part.toLatin1() != part.toUtf8())
                return fail(QStringLiteral("--offsets takes hexadecimal offsets such as 620, not '%1'").arg(part));
            request.TopOffsets.push_back(offset);
        }
    }
    return line;
}

} // namespace rastelo
