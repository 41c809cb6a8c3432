// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceWrite.h"

#include "FileError.h"

#include <algorithm>
#include <map>

namespace rastelo {

namespace {

// A source file's text and where its lines start, read once a plan.
struct ReadFile {
    std::optional<std::string> Text;
    std::vector<size_t> Starts;
    // The new text of each line rewritten, by number.
    std::map<uint32_t, std::string> Rewritten;
};

// Line `number` (from 1) without its line ending, or nothing.
std::optional<std::string_view> lineOf(const ReadFile& file, uint32_t number)
{
    // Starts is empty for a file that could not be read, so this check also keeps the next line
    // from using a missing Text.
    if (number == 0 || number > file.Starts.size())
        return std::nullopt;
    const std::string_view text(*file.Text);
    const size_t from = file.Starts[number - 1];
    size_t to = number < file.Starts.size() ? file.Starts[number] - 1 : text.size();
    if (number == file.Starts.size() && to > from && text[to - 1] == '\n')
        --to;
    if (to > from && text[to - 1] == '\r')
        --to;
    return text.substr(from, to - from);
}

// An offset as the margin shows it without a map: upper-case hex digits.
std::string hexOffset(int64_t offset)
{
    std::string out;
    // The digits go in front, the lowest first, until the value is used up and four digits stand:
    // 0x1F gives 001F, 0x12345 gives 12345.
    for (uint64_t v = static_cast<uint64_t>(offset); v != 0 || out.size() < 4; v >>= 4)
        out.insert(out.begin(), "0123456789ABCDEF"[v & 15]);
    return out;
}

} // namespace

std::string SourceRefusal::Text() const
{
    return File.empty() ? Reason : ExtractFileName(File) + ":" + std::to_string(Line) + ": " + Reason;
}

// Turns a FileError into an empty result, the form PlanSourceWrite takes from its reader, so an
// unreadable file becomes a refusal at its line instead of ending the plan.
std::optional<std::string> ReadSourceFile(const SourceFile& file)
{
    try {
        const FileBytes bytes = ReadWholeFile(file.Path);
        return std::string(reinterpret_cast<const char*>(bytes.Data.get()), static_cast<size_t>(bytes.Size));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

SourcePlan PlanSourceWrite(const SourceMap& map, std::span<const uint8_t> shown,
                           const std::function<std::optional<std::string>(const SourceFile&)>& read)
{
    SourcePlan plan;
    // Below, one offset indexes both shown and Built, which holds only while their sizes are
    // equal.
    if (shown.size() != map.Built.size()) {
        plan.Refused.push_back({{}, 0, "The file's size changed since its source map was read."});
        return plan;
    }
    std::map<uint32_t, ReadFile> files;
    // Reads a file when its first changed line asks for it. A failed read is kept too, as an entry
    // without Text, so it is not tried again. The references handed out stay valid, since a
    // std::map does not move its entries when others are added.
    auto fileFor = [&](uint32_t index) -> ReadFile& {
        auto [it, added] = files.try_emplace(index);
        if (added) {
            it->second.Text = read(map.Files[index]);
            if (it->second.Text) {
                const std::string& text = *it->second.Text;
                it->second.Starts.push_back(0);
                for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
                    if (at + 1 < text.size())
                        it->second.Starts.push_back(at + 1);
            }
        }
        return it->second;
    };
    // Bytes no listed line made may only stay as they were built.
    auto checkGap = [&](int64_t from, int64_t to) {
        for (int64_t at = from; at < to; ++at) {
            if (shown[at] == map.Built[at])
                continue;
            int64_t end = at + 1;
            while (end < to && shown[end] != map.Built[end])
                ++end;
            plan.Bytes += static_cast<int32_t>(end - at);
            plan.Refused.push_back({{}, 0,
                                    end - at == 1 ? "No listed line made the byte at " + hexOffset(at) + "."
                                                  : "No listed line made the bytes from " + hexOffset(at) + " to "
                                                        + hexOffset(end - 1) + "."});
            // The byte at end is unchanged or past the gap, so the loop's own step may skip it.
            at = end;
        }
    };
    int64_t checked = 0;
    // The lines must be sorted by offset without overlaps: checked is the end of the line before,
    // and what lies between it and this line's offset is a gap.
    for (const MappedLine& line : map.Lines) {
        checkGap(checked, line.Offset);
        checked = int64_t{line.Offset} + line.Count;
        // What the build made, as far as the map tells it.
        auto built = [&](int32_t i) { return i < line.ListedCount ? line.Listed[i] : map.Built[line.Offset + i]; };
        int32_t differ = 0;
        for (int32_t i = 0; i < line.Count; ++i)
            differ += shown[line.Offset + i] != built(i) ? 1 : 0;
        // A line whose bytes are as built is passed over before its file is read, so a changed or
        // unreadable source matters only where a byte has to go into it.
        if (differ == 0)
            continue;
        const SourceFile& source = map.Files[line.File];
        auto refuse = [&](std::string reason) {
            plan.Refused.push_back({source.Named, line.Number, std::move(reason)});
        };
        // Counted before the refusals below, so Bytes also includes differences that cannot be
        // written.
        plan.Bytes += differ;
        if (line.Made == MappedLine::Kind::Macro) {
            refuse("the line is in a macro's expansion");
            continue;
        }
        if (line.Made == MappedLine::Kind::Repeat) {
            refuse("the line is assembled more than once (a REPEAT body or a file included twice)");
            continue;
        }
        ReadFile& file = fileFor(line.File);
        if (!file.Text) {
            refuse("the file cannot be read");
            continue;
        }
        // A BuiltSize of -1 turns this test off, and the line's bytes are then the only evidence
        // of a change. The stamp is divided down to whole seconds because BuiltModified is in
        // seconds.
        const bool changedSinceBuild =
            source.BuiltSize >= 0
            && (static_cast<int64_t>(file.Text->size()) != source.BuiltSize
                || source.Stamp.Modified / 1'000'000'000 != source.BuiltModified);
        const std::optional<std::string_view> text = lineOf(file, line.Number);
        if (changedSinceBuild || !text) {
            refuse("the file changed since the build");
            continue;
        }
        const ByteLine bytes = ReadByteLine(*text, map.Syntax);
        if (!bytes.Refusal.empty()) {
            refuse(bytes.Refusal);
            continue;
        }
        // The items are matched to the binary by position alone, so a different total would put
        // bytes into the wrong literals.
        if (bytes.Bytes() != line.Count) {
            refuse("the line no longer gives the bytes the listing says (the source changed since the build)");
            continue;
        }
        std::string rewritten(*text);
        bool refused = false, changed = false;
        int32_t i = 0;
        std::vector<std::pair<const ByteItem*, uint8_t>> edits;
        // i counts through the line's bytes across its items, while k counts within one item.
        for (const ByteItem& item : bytes.Items) {
            for (int32_t k = 0; k < item.Bytes; ++k, ++i) {
                const uint8_t want = shown[line.Offset + i];
                // Up to ListedCount the listing tells what the literal was at the build. A literal
                // that says otherwise was edited since, even if it now happens to equal the wanted
                // byte. Past the listed bytes this cannot be told.
                if (item.Value && i < line.ListedCount && *item.Value != line.Listed[i]) {
                    refuse("the line no longer gives the bytes the listing says (the source changed since the build)");
                    refused = true;
                } else if (item.Value ? want != *item.Value : want != built(i)) {
                    if (!item.Value) {
                        refuse(item.Refusal);
                        refused = true;
                    } else {
                        edits.emplace_back(&item, want);
                    }
                }
                if (refused)
                    break;
            }
            if (refused)
                break;
        }
        if (refused)
            continue;
        // From the last item to the first, so that the earlier places hold.
        for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
            // Begin and End are places in the line as it was read, so the literal is taken from
            // text, not from the partly edited copy. A decimal 9 turned into 10 would shift what
            // follows it by one.
            rewritten.replace(edit->first->Begin, edit->first->End - edit->first->Begin,
                              RewrittenLiteral(*text, *edit->first, edit->second));
            changed = true;
        }
        // Past the listed bytes the source may already hold the wanted value although the built
        // byte differs. Such a line has no edit and stays out of the plan.
        if (changed)
            file.Rewritten[line.Number] = std::move(rewritten);
    }
    checkGap(checked, static_cast<int64_t>(shown.size()));
    if (!plan.Refused.empty())
        return plan;
    for (auto& [index, file] : files) {
        if (file.Rewritten.empty())
            continue;
        SourceRewrite rewrite;
        rewrite.File = index;
        rewrite.Before = *file.Text;
        const std::string_view before(rewrite.Before);
        size_t copied = 0;
        for (const auto& [number, text] : file.Rewritten) {
            const size_t from = file.Starts[number - 1];
            const size_t length = lineOf(file, number)->size();
            rewrite.After.append(before.substr(copied, from - copied));
            rewrite.After.append(text);
            copied = from + length;
            rewrite.Lines.push_back(number);
        }
        rewrite.After.append(before.substr(copied));
        plan.Files.push_back(std::move(rewrite));
    }
    return plan;
}

// Expects the bytes the plan was made from: at the end they become the map's new Built without
// being compared with the text written.
std::vector<SourceRefusal> WriteSourcePlan(SourceMap& map, const SourcePlan& plan, std::span<const uint8_t> shown)
{
    // Every file is looked at right before anything is written: one changed
    // since the map was read (an editor's save, a checkout) is refused.
    std::vector<SourceRefusal> refused;
    for (const SourceRewrite& rewrite : plan.Files) {
        const SourceFile& file = map.Files[rewrite.File];
        if (OtherContent(file.Stamp, StampOf(file.Path)))
            refused.push_back({file.Named, rewrite.Lines.front(), "the file changed since its source map was read"});
    }
    if (!refused.empty())
        return refused;
    std::vector<const SourceRewrite*> written;
    for (const SourceRewrite& rewrite : plan.Files) {
        SourceFile& file = map.Files[rewrite.File];
        try {
            // The stamp of this write replaces the one from reading the map, so that the next call
            // does not take the program's own save for someone else's change.
            file.Stamp = WriteWholeFile(file.Path, {reinterpret_cast<const uint8_t*>(rewrite.After.data()),
                                                    rewrite.After.size()});
        } catch (const FileError& error) {
            // Either every file takes its bytes or none does.
            for (const SourceRewrite* back : written) {
                SourceFile& done = map.Files[back->File];
                try {
                    done.Stamp = WriteWholeFile(
                        done.Path, {reinterpret_cast<const uint8_t*>(back->Before.data()), back->Before.size()});
                } catch (const FileError&) {
                    // The first failure is the one reported.
                }
            }
            // Built and Listed are taken over only after the loop, so they still describe the old
            // bytes here.
            throw FileError(ExtractFileName(file.Named) + ": " + error.what());
        }
        // Without this the next plan would find another size or time than the build's and refuse
        // the file. Where the map told no size, the test stays off.
        if (file.BuiltSize >= 0) {
            file.BuiltSize = file.Stamp.Size;
            file.BuiltModified = file.Stamp.Modified / 1'000'000'000;
        }
        written.push_back(&rewrite);
    }
    // Nothing was refused, so the sources now make every byte shown.
    if (shown.size() == map.Built.size()) {
        // Listed has to follow Built, or the next plan would find the rewritten literals at odds
        // with the listing and refuse them.
        map.Built.assign(shown.begin(), shown.end());
        for (MappedLine& line : map.Lines)
            for (int32_t i = 0; i < line.ListedCount; ++i)
                line.Listed[i] = shown[line.Offset + i];
    }
    return {};
}

// The file is named only when there is exactly one; otherwise, also for an empty plan, the files
// are counted.
std::string RewrittenText(const SourceMap& map, const SourcePlan& plan)
{
    size_t lines = 0;
    for (const SourceRewrite& rewrite : plan.Files)
        lines += rewrite.Lines.size();
    const std::string count = std::to_string(lines) + (lines == 1 ? " line in " : " lines in ");
    if (plan.Files.size() == 1)
        return count + ExtractFileName(map.Files[plan.Files.front().File].Named) + " rewritten";
    return count + std::to_string(plan.Files.size()) + " files rewritten";
}

} // namespace rastelo
