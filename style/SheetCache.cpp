/*
 * Records what parsing a style sheet did (media queries, selector keys with their sequence numbers
 * cut out, declarations and imports) together with the bytes of the sheet and each imported file,
 * so Replay can make the same calls on a style list without parsing again. The Note calls must
 * come in reading order: a declaration applies to the keys of the last selector event, and
 * BeginImport and EndImport bracket the events an import added. TSheetCache reuses a recording
 * only when Serves finds the same view, mode and bytes.
 */
#include "style/SheetCache.h"

#include "platform/FileSystem.h"
#include "style/StyleList.h"

#include <algorithm>

namespace lantern {

TSheetRecording::TSheetRecording(u16v path, std::vector<std::uint8_t> bytes, const TMediaView& view, bool quirks)
    : View(view), Quirks(quirks)
{
    // The sheet itself is always the first file, which Serves and SameSheet read through front().
    AddFile(path, std::move(bytes));
}

void TSheetRecording::NoteMedia(u16v queries) { Events.push_back({.Op = TOp::Media, .Text = u16(queries)}); }

void TSheetRecording::NoteSelectors(const std::vector<u16>& keys, const std::vector<std::size_t>& sequenceAt,
                                    const std::vector<std::size_t>& sequenceLength)
{
    Events.push_back({.Op = TOp::Selectors, .First = Keys.size(), .Count = keys.size()});
    for (std::size_t i = 0; i < keys.size(); ++i) {
        TKeyShape shape{keys[i], sequenceAt[i], SplitRuleKey(keys[i])};
        // The sequence number is cut out so a replay can insert a fresh one at the same place; a
        // key with npos has none and stays whole.
        if (shape.SequenceAt != u16::npos)
            shape.Key.erase(shape.SequenceAt, sequenceLength[i]);
        Keys.push_back(std::move(shape));
    }
}

void TSheetRecording::NoteDeclaration(int index, const std::optional<PropValue>& value, bool important)
{
    Events.push_back({.Op = TOp::Declaration, .Important = important, .Index = index, .Value = value});
}

std::size_t TSheetRecording::BeginImport(u16v path)
{
    Events.push_back({.Op = TOp::Import, .Text = u16(path)});
    return Events.size() - 1;
}

// First becomes the index just past the import's last event, where Replay resumes when the import
// is refused.
void TSheetRecording::EndImport(std::size_t mark) { Events[mark].First = Events.size(); }

void TSheetRecording::AddFile(u16v path, std::vector<std::uint8_t> bytes)
{
    Files.push_back({u16(path), std::move(bytes)});
}

void TSheetRecording::Replay(THtmlStyleList& styles, const std::function<bool(u16v path)>& admit) const
{
    std::vector<u16> keys;
    std::size_t firstKey = 0;
    for (std::size_t at = 0; at < Events.size(); ++at) {
        const TEvent& event = Events[at];
        switch (event.Op) {
        case TOp::Media: styles.MatchesMedia(event.Text); break;
        case TOp::Selectors:
            // Sequence numbers are drawn afresh, in reading order, so keys sort as they would on this page.
            keys.clear();
            firstKey = event.First;
            for (std::size_t k = event.First; k < event.First + event.Count; ++k) {
                u16 key = Keys[k].Key;
                if (Keys[k].SequenceAt != u16::npos)
                    key.insert(Keys[k].SequenceAt, styles.NextSequenceNumber());
                keys.push_back(std::move(key));
            }
            break;
        case TOp::Declaration:
            // Each declaration goes to every key of the latest selector event; key k's Words sit
            // at firstKey + k in Keys.
            for (std::size_t k = 0; k < keys.size(); ++k)
                styles.AddRuleValue(keys[k], event.Index, event.Value, event.Important, &Keys[firstKey + k].Words);
            break;
        case TOp::Import:
            if (!admit(event.Text))
                at = event.First - 1;
            break;
        }
    }
}

bool TSheetRecording::Serves(u16v path, const std::vector<std::uint8_t>& bytes, const TMediaView& view,
                             bool quirks) const
{
    // The cheap comparisons come first; only then is each imported file reread, and one that
    // cannot be read fails the match.
    if (quirks != Quirks || view != View || Files.front().Path != path || Files.front().Bytes != bytes)
        return false;
    return std::all_of(Files.begin() + 1, Files.end(), [](const TFile& file) {
        const std::optional<std::vector<std::uint8_t>> now = platform::ReadWholeFile(file.Path);
        return now && *now == file.Bytes;
    });
}

bool TSheetRecording::SameSheet(const TSheetRecording& other) const
{
    return Files.front().Path == other.Files.front().Path && Quirks == other.Quirks && View == other.View;
}

const TSheetRecording* TSheetCache::Find(u16v path, const std::vector<std::uint8_t>& bytes, const TMediaView& view,
                                         bool quirks) const
{
    for (const auto& kept : Kept)
        if (kept->Serves(path, bytes, view, quirks))
            return kept.get();
    return nullptr;
}

void TSheetCache::Keep(std::unique_ptr<TSheetRecording> recording)
{
    // A recording of the same sheet, mode and view replaces older ones; then the oldest, at the
    // front, makes room once MaxKept is reached.
    std::erase_if(Kept, [&](const auto& kept) { return kept->SameSheet(*recording); });
    if (Kept.size() >= MaxKept)
        Kept.erase(Kept.begin());
    Kept.push_back(std::move(recording));
}

} // namespace lantern
