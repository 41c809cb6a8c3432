// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "GotoOffset.h"
#include "Version.h"

#include <QCommandLineParser>
#include <QFile>

#include <climits>

namespace rastelo {

namespace {

// Turns the program's arguments into one CommandLine that says what to run and with which
// settings. The arguments are first split by hand into options, which go on to Qt's parser, and a
// file name, which keeps its raw bytes. Help and version are answered next, then the view options
// are read, and then the run is settled as window, import or export. A problem found on the way
// ends the reading through one local helper, which sets the Error mode and a message, so a caller
// must look at Run before using the other fields.
QString decoded(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

// Reads a whole decimal number and accepts it from low to high, both included. On failure value
// keeps what it held, so a caller's default survives; text too large for an int fails through ok,
// before the range test.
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

// With "rastelo --export out.png --offsets 620,720 game.a26", File becomes game.a26, Output
// out.png and TopOffsets 1568 and 1824, and Run ends as Export.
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
    const QCommandLineOption importFrom(QStringLiteral("import"),
                                        QStringLiteral("Reads the PNG picture IN into FILE as the view options show "
                                                       "FILE, and saves FILE, instead of opening a window."),
                                        QStringLiteral("IN"));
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
                                     QStringLiteral("The file offset, in hexadecimal, that each column shows in its "
                                                    "top row, one for each of the first columns. A column not given "
                                                    "starts as the window starts it: at offset 0, or with --descend "
                                                    "at the last byte."),
                                     QStringLiteral("A,B,..."));
    const QCommandLineOption rows(QStringLiteral("rows"),
                                  QStringLiteral("Rows to draw (28, as a window of the default size)."),
                                  QStringLiteral("N"));
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("Draw the whole file: one row a byte."));
    const QCommandLineOption palette(QStringLiteral("palette"),
                                     QStringLiteral("The console's colours for the columns in colour: ntsc, pal or "
                                                    "secam (ntsc)."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption colourColumns(QStringLiteral("colour-columns"),
                                           QStringLiteral("Show these columns' bytes as colours, a colour a row; "
                                                          "columns count from 1."),
                                           QStringLiteral("N,..."));
    const QCommandLineOption coloursFrom(QStringLiteral("colours-from"),
                                         QStringLiteral("Colour COLUMN's set bits, row by row, from the bytes of "
                                                        "column SET, and its clear bits from column CLEAR; SET or "
                                                        "CLEAR may be one colour written $1E, and SET may be - to "
                                                        "colour the clear bits alone."),
                                         QStringLiteral("COLUMN:SET[:CLEAR],..."));
    // The names come from the same table for the help text and for the error message, so a form
    // added there shows up in both.
    QStringList formNames;
    for (const NamedTileForm& named : NamedTileForms())
        formNames << QString::fromUtf8(named.Name);
    const QCommandLineOption format(QStringLiteral("format"),
                                    QStringLiteral("How the bytes become pixels: %1 (2600, one bit a cell).")
                                        .arg(formNames.join(QStringLiteral(", "))),
                                    QStringLiteral("NAME"));
    // An option missing from this list would be unknown to the parser, and parse would refuse it.
    parser.addOptions({help, version, exportTo, importFrom, bits, width, stretch, invert, mirror, playfield, descend,
                       offsets, rows, all, palette, colourColumns, coloursFrom, format});
    // This serves the help text alone: file names are taken out below and never reach the parser.
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The file to show or export; any argument that is not one of the "
                                                "options above, also one that starts with a dash."));

    // The parser sees only the options; the files are picked out here, so
    // that an argument with one dash is a file unless it is -h or -v.
    QStringList optionArguments{decoded(arguments.empty() ? std::string("rastelo") : arguments.front())};
    // Set by the first "--"; from then on whatever follows is a file name, even "--bits" or a
    // second "--".
    bool filesOnly = false;
    // Starts at 1 because the first argument is the program's name. An empty list skips the loop
    // altogether.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is too short to be an option and counts as a file, as does "-x.bin". "--"
        // itself passes as an option here so that the test below can catch it.
        const bool option = !filesOnly && argument.size() > 1 && argument[0] == '-'
                         && (argument[1] == '-' || argument == "-h" || argument == "-v");
        if (!option) {
            if (line.File.empty())
                line.File = argument; // only the first file counts
            continue;
        }
        if (argument == "--") {
            filesOnly = true;
            continue;
        }
        // Unknown options are passed on too, so that the parser can name them in its error. The
        // form --width=2 also goes through whole, as it matches none of the names compared below.
        optionArguments << decoded(argument);
        for (const QCommandLineOption* valued :
             {&exportTo, &importFrom, &width, &offsets, &rows, &palette, &colourColumns, &coloursFrom, &format})
            if (argument == "--" + valued->names().constFirst().toStdString() && i + 1 < arguments.size()) {
                // The value is consumed whatever it looks like, so "--export --bits" writes to a
                // picture named "--bits". Without this step the value would be taken for FILE. An
                // option that takes a value must therefore be in the list above. When nothing
                // follows it, the parser reports the missing value. Moving i on does not disturb
                // the remaining comparisons, since argument still refers to the option.
                optionArguments << decoded(arguments[++i]);
                // Keeps the name's bytes as they were given, without a trip through QString. If
                // the option is repeated in this form, the last name stays.
                if (valued == &exportTo)
                    line.Export.Output = arguments[i];
                if (valued == &importFrom)
                    line.Import = arguments[i];
            }
    }
    // Returns a copy of line as filled so far, so fields read before the error remain set beside
    // Mode::Error.
    auto fail = [&](const QString& why) {
        line.Run = CommandLine::Mode::Error;
        line.Text = "rastelo: " + why.toStdString() + "\nTry 'rastelo --help'.\n";
        return line;
    };
    // parse only reports failure, where Qt's process would print a message and end the program;
    // here the caller gets the text instead.
    if (!parser.parse(optionArguments))
        return fail(parser.errorText());

    // Comes after parsing but before the values are checked: "--help --width 99" shows the help,
    // while "--help" with an unknown option is an error.
    if (parser.isSet(help)) {
        line.Run = CommandLine::Mode::Help;
        QString text = parser.helpText();
        // Qt writes this placeholder when there is no application object to take the name from.
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("rastelo"));
        line.Text = text.toStdString() + "\nExample:\n  rastelo --export sprite.png --bits --width 2 "
                                                      "--offsets 620,720 --rows 16 game.a26\n"
                                                      "  rastelo --import sprite.png --width 2 --offsets 620,720 "
                                                      "game.a26\n";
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

    // The view lives inside Export but is filled for every mode that gets this far, the window and
    // the import included.
    ViewRequest& view = line.Export.View;
    view.Stretch = parser.isSet(stretch);
    view.Invert = parser.isSet(invert);
    view.Mirror = parser.isSet(mirror);
    view.Playfield = parser.isSet(playfield);
    view.Descend = parser.isSet(descend);
    // Without --width, view.Width keeps its default.
    if (parser.isSet(width) && !readNumber(parser.value(width), 1, 6, view.Width))
        return fail(QStringLiteral("--width takes a number of columns from 1 to 6, not '%1'").arg(parser.value(width)));
    if (parser.isSet(format)) {
        // Empty for an unknown name, which must be tested before the form is dereferenced below.
        view.Form = TileFormNamed(parser.value(format).toStdString());
        if (!view.Form)
            return fail(QStringLiteral("--format takes one of %1, not '%2'")
                            .arg(formNames.join(QStringLiteral(", ")), parser.value(format)));
        // What the 2600's bits alone have is refused in another form.
        if (*view.Form != TileForm{})
            for (const QCommandLineOption* bitsOnly : {&playfield, &importFrom, &palette, &colourColumns, &coloursFrom})
                if (parser.isSet(*bitsOnly))
                    return fail(QStringLiteral("--%1 works on one bit a cell only, not with --format %2")
                                    .arg(bitsOnly->names().constFirst(), parser.value(format)));
    }
    if (parser.isSet(offsets)) {
        const QStringList parts = parser.value(offsets).split(QLatin1Char(','));
        // Counted before any part is read, so a list of seven is refused for its length even if a
        // part is also malformed.
        if (parts.size() > 6)
            return fail(QStringLiteral("--offsets takes at most 6 offsets"));
        for (const QString& part : parts) {
            const QByteArray digits = part.toLatin1();
            const int32_t offset = ParseHexOffset(digits.toStdString());
            // The two encodings agree for ASCII text alone. toLatin1 can replace a character it
            // cannot hold, so this comparison keeps such text from being judged by its
            // replacement.
            if (offset < 0 || part.toLatin1() != part.toUtf8())
                return fail(QStringLiteral("--offsets takes hexadecimal offsets such as 620, not '%1'").arg(part));
            view.TopOffsets.push_back(offset);
        }
    }
    // The colours of the picture as shown, for an export or an import.
    auto readColours = [&]() -> QString {
        // Gives an empty string on success and the complaint otherwise. Both callers run it last,
        // after the checks on modes and file names, so those errors are reported first.
        ExportRequest& request = line.Export;
        if (parser.isSet(palette)) {
            const auto standard = ReadPaletteName(parser.value(palette).toStdString());
            if (!standard)
                return QStringLiteral("--palette takes ntsc, pal or secam, not '%1'").arg(parser.value(palette));
            request.Colours.Standard = *standard;
        }
        std::string why;
        // values returns each use of a repeated option, and all of them go into the same Columns.
        for (const QString& value : parser.values(colourColumns))
            if (!ReadColourColumns(value.toStdString(), request.Colours.Columns, why))
                return QStringLiteral("--colour-columns: ") + QString::fromStdString(why);
        // Read after --colour-columns whatever their order on the command line, and into the same
        // Columns, so that order cannot change the result.
        for (const QString& value : parser.values(coloursFrom))
            if (!ReadBitColours(value.toStdString(), request.Colours.Columns, why))
                return QStringLiteral("--colours-from: ") + QString::fromStdString(why);
        return {};
    };
    // Must come before the branch below, which looks at --export first and would otherwise let an
    // import beside it go unnoticed.
    if (parser.isSet(exportTo) && parser.isSet(importFrom))
        return fail(QStringLiteral("--export and --import cannot both be given"));
    if (!parser.isSet(exportTo)) {
        const bool importing = parser.isSet(importFrom);
        // --bits is taken and not needed: an import tells the picture's form
        // by its width.
        for (const QCommandLineOption* exportOnly : {&bits, &rows, &all})
            if (parser.isSet(*exportOnly) && !(importing && exportOnly == &bits))
                return fail(QStringLiteral("--%1 is for --export only").arg(exportOnly->names().constFirst()));
        // These are refused for a window but taken for an import, which reads them through
        // readColours.
        for (const QCommandLineOption* coloured : {&palette, &colourColumns, &coloursFrom})
            if (!importing && parser.isSet(*coloured))
                return fail(
                    QStringLiteral("--%1 is for --export and --import only").arg(coloured->names().constFirst()));
        // The window case: Run is left at its default, and File may be empty.
        if (!importing)
            return line;
        line.Run = CommandLine::Mode::Import;
        // The loop above records only a name given as a separate argument; with an equals sign it
        // is still inside the parser. "--import=" leaves it empty and is refused next.
        if (line.Import.empty()) // given as --import=IN
            line.Import = parser.value(importFrom).toStdString();
        if (line.Import.empty())
            return fail(QStringLiteral("--import needs the name of the picture to read"));
        if (line.File.empty())
            return fail(QStringLiteral("--import needs a FILE to read the picture into"));
        if (const QString why = readColours(); !why.isEmpty())
            return fail(why);
        return line;
    }

    // Set early, since fail overwrites it with Error if a later check does not pass.
    line.Run = CommandLine::Mode::Export;
    ExportRequest& request = line.Export;
    if (request.Output.empty()) // given as --export=OUT
        request.Output = parser.value(exportTo).toStdString();
    if (request.Output.empty())
        return fail(QStringLiteral("--export needs the name of the picture to write"));
    if (line.File.empty())
        return fail(QStringLiteral("--export needs a FILE to draw"));
    request.Bits = parser.isSet(bits);
    if (parser.isSet(rows) && parser.isSet(all))
        return fail(QStringLiteral("--rows and --all cannot both be given"));
    // Rows has three states: the default, no value for --all, meaning the whole file, or the
    // number given with --rows. Refusing --rows together with --all keeps the last two from
    // competing.
    request.Rows = DefaultRows;
    if (parser.isSet(all))
        request.Rows.reset();
    int32_t rowCount = 0;
    if (parser.isSet(rows)) {
        if (!readNumber(parser.value(rows), 1, INT32_MAX, rowCount))
            return fail(QStringLiteral("--rows takes a number of rows from 1 up, not '%1'").arg(parser.value(rows)));
        request.Rows = rowCount;
    }
    // Checked before the colours are read, so with --bits even a malformed palette name gets this
    // message.
    for (const QCommandLineOption* coloured : {&palette, &colourColumns, &coloursFrom})
        if (request.Bits && parser.isSet(*coloured))
            return fail(QStringLiteral("--%1 colours the picture as shown; --bits writes one bit a pixel")
                            .arg(coloured->names().constFirst()));
    if (const QString why = readColours(); !why.isEmpty())
        return fail(why);
    return line;
}

} // namespace rastelo
