// Linked style sheets kept across the pages of a help file (TSheetCache), each as the calls its reading made on
// the style list (TSheetRecording). Every page of generated documentation links the same few sheets, which import
// more; reading them again was about a third of building such a page. Replaying the calls gives the list the
// entries, values and sequence numbers a fresh reading would, in the same order, with nothing read but the bytes.
//
// A recording is served only for the same view and document mode, and only while every file it read, the linked
// sheet and each import, still holds the bytes it held: a changed file, or another help file unpacked at the same
// place, is read afresh. Ownership: the cache owns its recordings; whoever builds the pages (the viewer) owns the
// cache, and the builder borrows it for one page.
#pragma once

#include "common/Str.h"
#include "style/CssSelectors.h"
#include "style/MediaQueries.h"
#include "style/PropValue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lantern {

class THtmlStyleList;

class TSheetRecording {
public:
    TSheetRecording(u16v path, std::vector<std::uint8_t> bytes, const TMediaView& view, bool quirks);

    // --- what the reader notes, in the order it asks the list
    void NoteMedia(u16v queries);
    // The keys of the rule whose declarations follow; sequenceAt[i] is where key i holds its sequence number
    // (npos without one), sequenceLength[i] how long that is.
    void NoteSelectors(const std::vector<u16>& keys, const std::vector<std::size_t>& sequenceAt,
                       const std::vector<std::size_t>& sequenceLength);
    void NoteDeclaration(int index, const std::optional<PropValue>& value, bool important);
    // An imported sheet's calls follow BeginImport up to the EndImport it returned the mark for.
    std::size_t BeginImport(u16v path);
    void EndImport(std::size_t mark);
    // A file an import read: the recording holds only while it keeps these bytes.
    void AddFile(u16v path, std::vector<std::uint8_t> bytes);
    // An import was turned away because the page had read that sheet already: what this reading stored depends
    // on the page, so it is not kept.
    bool Complete = true;

    // Makes on `styles` the calls the reading made. `admit` says whether an imported file may be read on this
    // page (once a page, as for a fresh reading); one turned away is left out with everything it imported.
    void Replay(THtmlStyleList& styles, const std::function<bool(u16v path)>& admit) const;

    // True when this is the sheet at `path` holding `bytes`, read for `view` and `quirks`, and the files it
    // imported are unchanged.
    bool Serves(u16v path, const std::vector<std::uint8_t>& bytes, const TMediaView& view, bool quirks) const;
    bool SameSheet(const TSheetRecording& other) const;

private:
    enum class TOp : std::uint8_t { Media, Selectors, Declaration, Import };
    struct TEvent {
        TOp Op{};
        bool Important = false;
        int Index = 0;         // Declaration: the property
        std::size_t First = 0; // Selectors: the first of its keys; Import: the event after the import's last
        std::size_t Count = 0; // Selectors: how many keys
        u16 Text{};            // Media: the queries; Import: the file
        std::optional<PropValue> Value{};
    };
    struct TKeyShape {
        u16 Key; // without its sequence number
        std::size_t SequenceAt = u16::npos;
        std::vector<TKeyWord> Words; // SplitRuleKey's, which the sequence number does not change
    };
    struct TFile {
        u16 Path;
        std::vector<std::uint8_t> Bytes;
    };

    std::vector<TEvent> Events;
    std::vector<TKeyShape> Keys;
    std::vector<TFile> Files; // the linked sheet first
    TMediaView View;
    bool Quirks = false;
};

class TSheetCache {
public:
    // The recording that serves the sheet at `path` holding `bytes` (see TSheetRecording::Serves), or null.
    const TSheetRecording* Find(u16v path, const std::vector<std::uint8_t>& bytes, const TMediaView& view,
                                bool quirks) const;
    // Keeps a complete recording in place of an older one of the same sheet; the oldest goes past MaxKept.
    void Keep(std::unique_ptr<TSheetRecording> recording);
    void Clear() { Kept.clear(); }

    static constexpr std::size_t MaxKept = 32;

private:
    std::vector<std::unique_ptr<TSheetRecording>> Kept; // oldest first
};

} // namespace lantern
