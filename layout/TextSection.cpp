// Text sections: construction, collecting characters, finishing the text, font runs, and the queries that read
// only the text (source mapping, search, character access, caret position). Line breaking and measuring are in
// TextLayout.cpp.
#include "layout/TextSection.h"

#include "layout/Document.h"
#include "layout/InlineBlock.h"
#include "markup/Attributes.h"
#include "style/Lengths.h"
#include "style/Properties.h"

#include <algorithm>
#include <cstdlib>

namespace lantern {

namespace {

// Compares the value exactly, so case matters; any other value, including an empty one or "left",
// gives 1. The numbers follow the TextAlign field: 1 left, 2 center, 3 right, 4 justify.
std::uint8_t TextAlignOf(const TProperties& properties)
{
    const u16& align = properties.Props[piTextAlign].Text();
    if (align == u"right")
        return 3;
    if (align == u"center")
        return 2;
    if (align == u"justify")
        return 4;
    return 1;
}

// Compares without regard to ASCII case. Any other value, such as "all" or "both", gives 3, which
// ClearKind reads as both sides.
std::uint8_t ClearKindOf(u16v value)
{
    if (SameTextAscii(value, u"left"))
        return 1;
    if (SameTextAscii(value, u"right"))
        return 2;
    return 3;
}

// Only sub and super yield a nonzero kind, carried as the enum's own value; other vertical
// alignments, or none, give 0.
std::uint8_t ShiftKindOf(const TProperties& properties)
{
    AlignmentCode code = AlignmentCode::None;
    if (properties.VerticalAlignOf(code) && (code == AlignmentCode::Sub || code == AlignmentCode::Super))
        return static_cast<std::uint8_t>(code);
    return 0;
}

// Searches from the back and erases just the last entry for this run; std::next(it).base() turns
// the reverse iterator into the forward iterator of that same element.
void Leave(std::vector<TFontObj*>& links, const TFontObj& run)
{
    if (auto it = std::find(links.rbegin(), links.rend(), &run); it != links.rend())
        links.erase(std::next(it).base());
}

} // namespace

TSection::TSection(ThtDocument& document, bool firstInBlock, const TUrlTarget* link, TProperties& properties,
                   const TAttributeList* attributes)
    : TSectionBase(document)
{
    // 1.
    DisplayKind = static_cast<std::uint8_t>(properties.DisplayOf());
    // 2.
    auto run = std::make_unique<TFontObj>(this, 0, properties.FontOf());
    // The first run always starts at index 0, so every later character falls into some run.
    run->Title = properties.PropTitle;
    run->ShiftKind = ShiftKindOf(properties);
    run->Hidden = properties.VisibilityOf() == VisibilityHidden;
    // Taken before the move; the run stays where it was allocated, so the reference outlives the
    // push_back.
    TFontObj& first = *run;
    Fonts.Runs.push_back(std::move(run));
    // Only a link with a URL makes a link run that enters the document's link list; a link without
    // one just records its target.
    if (link && !link->Url.empty())
        ApplyRunLinkState(first, properties, *link, true);
    else if (link)
        first.LinkTarget = *link;
    // 3. Unitless line heights multiply the font's em height.
    const int fontHeight = first.Font->Height != 0 ? std::abs(first.Font->Height) : first.Font->EmSize;
    // The height passed is |Font->Height| when that is nonzero and the font's EmSize otherwise.
    LineHeight = properties.LineHeightOf(fontHeight);
    // 4.
    if (firstInBlock) {
        // Only the first section of a block gets the indent. A percentage is capped at 90, so 120%
        // becomes 90.
        bool percent = false;
        const int indent = properties.TextIndentOf(percent);
        if (percent)
            TextIndentPercent = std::min(indent, 90);
        else
            TextIndent = indent;
    }
    // 5.
    if (attributes)
        if (const TAttribute* clear = attributes->Find(symClear))
            ClearKind = ClearKindOf(clear->Value);
    // Runs after the attribute, so a clear side from the properties overrides the clear attribute.
    if (ClearSide side = ClearSide::None; properties.ClearSideOf(side))
        ClearKind = static_cast<std::uint8_t>(side);
    // 6.
    if (attributes && !attributes->GetId().empty())
        Document->IdTable.Add(attributes->GetId(), *this);
    // 7.
    TextAlign = TextAlignOf(properties);
    // Only the exact value "break-word" turns this on.
    BreakWord = properties.Props[piWordWrap].Text() == u"break-word";
}

// Lines, Borders, gaps_, the count cache and the other layout results are not in the list, so the
// copy starts with them at their defaults and must be laid out again.
TSection::TSection(ThtDocument& document, const TSection& source)
    : TSectionBase(document), Ordinal(source.Ordinal), Text(source.Text), BreakClasses(source.BreakClasses),
      SourceIndex(source.SourceIndex), Controls(source.Controls), SourceRuns(source.SourceRuns),
      TextAlign(source.TextAlign), ClearKind(source.ClearKind), LineHeight(source.LineHeight),
      HoldsAnchor(source.HoldsAnchor), FirstLineBreak(source.FirstLineBreak), MinWidthCache(source.MinWidthCache), MaxWidthCache(source.MaxWidthCache),
      TextIndent(source.TextIndent), TextIndentPercent(source.TextIndentPercent), BreakWord(source.BreakWord)
{
    CopyBaseFrom(source);
    CharCount = source.CharCount;
    for (const auto& run : source.Fonts.Runs) {
        // Each run is cloned with this section as its owner; link runs join the target document's
        // link list, not the source's.
        Fonts.Runs.push_back(run->Clone(this));
        if (Fonts.Last().IsLink())
            document.LinkList.push_back(&Fonts.Last());
    }
    // Floating objects are cloned for the new document, but Controls copies the same pointers,
    // since controls belong to their form.
    for (const auto& object : source.Objects.Objects)
        Objects.Objects.push_back(object->CloneFor(document));
}

TSection::~TSection()
{
    // The document empties these lists before it frees its sections, so this costs nothing then; it keeps a
    // section freed any other way from leaving dangling entries.
    if (Document->IdTable.Count() > 0)
        Document->IdTable.RemoveObject(*this);
    // Clears every document reference to a run before the unique_ptrs free it: link runs leave the
    // link list and a hovered run is reset.
    for (const auto& run : Fonts.Runs) {
        if (run->IsLink() && !Document->LinkList.empty())
            Leave(Document->LinkList, *run);
        if (Document->HoveredRun == run.get())
            Document->HoveredRun = nullptr;
    }
}

std::unique_ptr<TSectionBase> TSection::Clone(ThtDocument& document) const
{
    // Plain new is used because the copy constructor is protected, which std::make_unique could
    // not reach.
    return std::unique_ptr<TSectionBase>(new TSection(document, *this));
}

std::unique_ptr<TSectionBase> TPreFormated::Clone(ThtDocument& document) const
{
    return std::unique_ptr<TSectionBase>(new TPreFormated(document, *this));
}

// ---------------------------------------------------------------------------------------------------------------
// Font runs

void TSection::ApplyRunLinkState(TFontObj& run, TProperties& properties, const TUrlTarget& target, bool makeLink)
{
    // Only a run with a URL is in the link run list, so the list is searched only for one that had a URL: a
    // search for every other run made building a page with many links quadratic.
    const bool listed = run.IsLink();
    // The target is recorded even when the run is not, or stops being, a link run.
    run.LinkTarget = target;
    auto& links = Document->LinkList;
    // makeLink with an empty URL takes the else branch: link fonts and any list entry are dropped.
    if (makeLink && !target.Url.empty()) {
        if (properties.LinkFonts) {
            // The run gets its own copy of the link font set and takes on the first entry's font
            // at once.
            run.LinkFonts = std::make_unique<TFontInfoArray>(*properties.LinkFonts);
            run.ApplyFontInfo((*run.LinkFonts)[0]);
        }
        // A run that was not listed is pushed without a search; a listed one is searched so it
        // never appears twice.
        if (!listed || std::find(links.rbegin(), links.rend(), &run) == links.rend())
            links.push_back(&run);
    } else {
        run.LinkFonts.reset();
        if (listed)
            Leave(links, run);
    }
}

void TSection::SwitchRun(TProperties& properties, const TUrlTarget& target, bool makeLink)
{
    const int end = static_cast<int>(Text.size());
    TFontObj* run = &Fonts.Last();
    // No character has been added since the last run began, so that run is reused with the new
    // font instead of leaving an empty run. With 10 characters, a run starting at 10 is reused;
    // one starting at 4 gets a new run at 10.
    if (run->StartPos == end) {
        run->ReplaceFont(properties.FontOf());
    } else {
        auto fresh = std::make_unique<TFontObj>(this, end, properties.FontOf());
        run = fresh.get();
        Fonts.Runs.push_back(std::move(fresh));
    }
    run->Title = properties.PropTitle;
    run->ShiftKind = ShiftKindOf(properties);
    run->Hidden = properties.VisibilityOf() == VisibilityHidden;
    ApplyRunLinkState(*run, properties, target, makeLink);
}

void TSection::SwitchFont(TProperties& properties)
{
    // Copied rather than referenced because SwitchRun assigns the target into the last run, which
    // may be this very run.
    const TUrlTarget target = Fonts.Last().LinkTarget;
    SwitchRun(properties, target, !target.Url.empty());
}

void TSection::SwitchFontForLink(bool linkStarts, TProperties& properties, const TUrlTarget& target)
{
    SwitchRun(properties, target, linkStarts);
}

void TSection::Unlink()
{
    for (const auto& run : Fonts.Runs)
        if (run->IsLink())
            Leave(Document->LinkList, *run);
    Document->IdTable.RemoveObject(*this);
}

// ---------------------------------------------------------------------------------------------------------------
// Collecting

void TSection::AppendChar(char16_t ch, int sourcePos)
{
    // A single character goes through a one-character token so it gets the same display,
    // transform, break-class and small-caps handling.
    TokenObj token;
    token.AddChar(ch, sourcePos);
    AppendToken(token);
}

void TSection::AppendToken(const TokenObj& token)
{
    THtmlPropStack& stack = Document->PropStack;
    // With an empty stack there is no top set: display falls back to the section's own DisplayKind
    // and no transform or small caps apply.
    TProperties* top = stack.Count() > 0 ? &stack.TopProperties() : nullptr;
    // 1.
    if (token.Count() == 0)
        return;
    // Text under display none is dropped whole: no characters, classes or source positions are
    // added.
    if ((top ? static_cast<std::uint8_t>(top->DisplayOf()) : DisplayKind) == DisplayNoneKind)
        return;
    // 3.
    u16 chars = token.Chars;
    // 1 upper-cases and 2 lower-cases the token; other values leave it as it is.
    const std::uint8_t transform = top ? top->TextTransformOf() : 0;
    if (transform == 1)
        chars = UpperUnits(chars);
    else if (transform == 2)
        chars = LowerUnits(chars);
    // 2., 4.
    SourceIndex.insert(SourceIndex.end(), token.SourcePositions.begin(), token.SourcePositions.end());
    // Every character of the token gets the same class; FinishText later refines classes around
    // soft hyphens.
    const bool noWrap = Document->NoBreak || IsPreformatted() || (top && top->KeepsLinesWhole());
    // BreakClasses grows by one class per appended character, keeping it as long as Text.
    BreakClasses.append(chars.size(), noWrap ? BreakNever : BreakNormal);
    // 5.
    if (top && top->FontVariantOf() == u"small-caps")
        AppendSmallCaps(chars, token, UpperUnits(chars));
    else
        Text += chars;
}

// Lower-case letters are drawn as capitals in a smaller font: each change between lower and upper case starts
// a run, the smaller one from a property set pushed for the purpose.
void TSection::AppendSmallCaps(u16v original, const TokenObj&, u16v upper)
{
    THtmlPropStack& stack = Document->PropStack;
    // True while a small-font property set pushed here sits on the stack; every push is matched by
    // leaveSmall.
    bool small = false;
    auto leaveSmall = [&] {
        stack.PopLast();
        SwitchFont(stack.TopProperties());
        small = false;
    };
    for (std::size_t i = 0; i < original.size(); ++i) {
        const char16_t c = original[i];
        // Spaces and digits never change the state, so in "a 1b" the space and the digit stay in
        // the small run.
        if (c != u' ' && !(c >= u'0' && c <= u'9')) {
            // A character counts as lower case when upper-casing changes it; punctuation does not,
            // so it ends a small run. For "Ab c": A stays large, b pushes the small set, the space
            // is skipped, c stays small, and the end pops it.
            const bool lower = UpperUnit(c) != c;
            if (lower && !small) {
                TProperties& parent = stack.TopProperties();
                // The new set inherits from the current top and replaces only the font size with
                // "small" worked out from the parent's size.
                auto set = std::make_unique<TProperties>(&stack, stack.Quirks);
                set->InheritFrom(parent.PropTag, parent);
                set->Props[piFontSize] = ConvertFontSize(u"small", stack.Quirks, parent.Props[piFontSize].AsFloat());
                SwitchFont(stack.Add(std::move(set)));
                small = true;
            } else if (!lower && small) {
                leaveSmall();
            }
        }
        // Text always receives the upper-cased unit, so both runs hold capitals and only their
        // fonts differ.
        Text += upper[i];
    }
    if (small)
        leaveSmall();
}

TFloatingObj& TSection::PlaceObject(std::unique_ptr<TFloatingObj> object, int sourcePos)
{
    // Pos is the index of the mark character appended just below.
    object->Pos = static_cast<int>(Text.size());
    Objects.Objects.push_back(std::move(object));
    Text += ObjectMark;
    SourceIndex.push_back(sourcePos);
    // The mark gets a source position and a class like any character, so the three arrays stay the
    // same length.
    BreakClasses += Document->NoBreak || IsPreformatted() ? BreakNever : BreakNormal;
    // The list owns the object now; the returned reference stays valid as long as the object
    // remains in it.
    return *Objects.Objects.back();
}

void TSection::PlaceControl(TFormControlObj& control, int sourcePos)
{
    control.Pos = static_cast<int>(Text.size());
    // Controls are appended as the text grows, so the list stays in position order, which
    // DeleteMarked relies on.
    Controls.push_back(&control);
    Text += ControlMark;
    SourceIndex.push_back(sourcePos);
    BreakClasses += Document->NoBreak || IsPreformatted() ? BreakNever : BreakNormal;
}

// ---------------------------------------------------------------------------------------------------------------
// Finishing

void TSection::DeleteMarked(const std::vector<bool>& drop)
{
    const std::size_t n = Text.size();
    // Positions move back by the number of deleted characters before them; runs, objects and controls are in
    // position order, so one walk with a running count serves each list.
    auto remapper = [&] {
        // Each call of remapper makes a fresh counter; the lambda is mutable so i and deleted
        // persist between calls, which works only for ascending positions. With drop = [T,F,T,F],
        // position 3 counts the drops at 0, 1 and 2 and becomes 1.
        return [&, i = std::size_t(0), deleted = 0](int pos) mutable {
            // Bounded by n, so a position at or past the end subtracts every dropped character.
            for (; i < n && i < static_cast<std::size_t>(pos); ++i)
                deleted += drop[i] ? 1 : 0;
            return pos - deleted;
        };
    };
    auto runPos = remapper();
    for (auto& run : Fonts.Runs)
        run->StartPos = runPos(run->StartPos);
    auto objectPos = remapper();
    for (auto& object : Objects.Objects)
        object->Pos = objectPos(object->Pos);
    auto controlPos = remapper();
    for (TFormControlObj* control : Controls)
        control->Pos = controlPos(control->Pos);

    // Runs that now start together: the later one holds the characters, the earlier one goes.
    auto& runs = Fonts.Runs;
    std::size_t kept = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        // Runs starting at 0, 3, 3 and 5 keep 0, the second 3 and 5.
        if (r + 1 < runs.size() && runs[r + 1]->StartPos == runs[r]->StartPos) {
            // The run leaves the link list and the hovered slot before it is freed, so the
            // document keeps no dangling pointer.
            if (runs[r]->IsLink())
                Leave(Document->LinkList, *runs[r]);
            if (Document->HoveredRun == runs[r].get())
                Document->HoveredRun = nullptr;
            runs[r].reset();
            continue;
        }
        // Survivors move down over the emptied slots, keeping their order.
        runs[kept++] = std::move(runs[r]);
    }
    runs.resize(kept);

    std::size_t out = 0;
    // Compacts Text, BreakClasses and SourceIndex in place, so it must run before
    // ConvertSourceIndex empties SourceIndex, and drop must have one entry per character.
    for (std::size_t i = 0; i < n; ++i) {
        if (drop[i])
            continue;
        Text[out] = Text[i];
        BreakClasses[out] = BreakClasses[i];
        SourceIndex[out] = SourceIndex[i];
        ++out;
    }
    Text.resize(out);
    BreakClasses.resize(out);
    SourceIndex.resize(out);
}

void TSection::FinishText(int sourcePos)
{
    const std::size_t n0 = Text.size();
    std::vector<bool> drop(n0, false);
    // After each step the deletions are made and drop is resized to the new length, so the next
    // step's indexes refer to the current text.
    auto apply = [&] {
        DeleteMarked(drop);
        drop.assign(Text.size(), false);
    };
    // 1. Leading spaces.
    for (std::size_t i = 0; i < Text.size() && Text[i] == u' '; ++i)
        drop[i] = true;
    apply();
    // 2. Soft hyphens leave only the permission to break after the character before them.
    for (std::size_t i = 0, prev = std::size_t(-1); i < Text.size(); ++i) {
        if (Text[i] != SoftHyphen) {
            prev = i;
            continue;
        }
        // prev starts as size_t(-1), so a soft hyphen at the very start is dropped without marking
        // anything. In "ab", soft hyphen, "c", b gets class 's' and the text becomes "abc".
        drop[i] = true;
        if (prev != std::size_t(-1) && BreakClasses[prev] != BreakNever)
            BreakClasses[prev] = BreakSoftHyphen;
    }
    apply();
    // 3. A run of spaces keeps one: the first that may wrap, else the last.
    for (std::size_t i = 0; i < Text.size();) {
        if (Text[i] != u' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < Text.size() && Text[end] == u' ')
            ++end;
        // Falls back to the last space when all of them are BreakNever. For three spaces classed
        // n, y, y the second one stays.
        std::size_t keep = end - 1;
        for (std::size_t k = i; k < end; ++k)
            if (BreakClasses[k] != BreakNever) {
                keep = k;
                break;
            }
        for (std::size_t k = i; k < end; ++k)
            drop[k] = k != keep;
        i = end;
    }
    apply();
    // 4. A float takes no room in the line, so the space after it would be a second space.
    for (const auto& object : Objects.Objects) {
        // Only the one character right after a floating object's mark is checked.
        const auto after = static_cast<std::size_t>(object->Pos) + 1;
        if (object->Floats() && after < Text.size() && Text[after] == u' ')
            drop[after] = true;
    }
    apply();
    // 5. Spaces around forced breaks.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < Text.size(); ++i)
            if (Text[i] == u' ' && ((i > 0 && Text[i - 1] == LineBreakMark) ||
                                    (i + 1 < Text.size() && Text[i + 1] == LineBreakMark)))
                drop[i] = changed = true;
        if (changed)
            apply();
    }
    // 6. A final forced break ends the text anyway.
    if (Text.size() > 1 && Text.back() == LineBreakMark) {
        // Size above 1, so a text that is only a forced break keeps it.
        drop.back() = true;
        apply();
    }
    // This trailing space goes so that step 7 appends a fresh one with sourcePos and class
    // BreakNormal.
    if (Text.size() > 1 && Text.back() == u' ') {
        drop.back() = true;
        apply();
    }
    // 7. Every text ends with one space, which the last line keeps and never draws.
    const bool loneBreak = Text.size() == 1 && Text[0] == LineBreakMark;
    if (!Text.empty() && !loneBreak && Text.back() != u' ') {
        const int end = static_cast<int>(Text.size());
        Text += u' ';
        SourceIndex.push_back(sourcePos);
        BreakClasses += BreakNormal;
        // Runs that start at the old end hold no characters; moving them past the space puts the
        // space in the run before. For "ab" a run at 2 moves to 3.
        for (auto& run : Fonts.Runs)
            if (run->StartPos == end)
                run->StartPos = end + 1;
    }
    // 8.
    SealText();
}

void TPreFormated::FinishText(int sourcePos)
{
    // Whitespace is kept as collected; a space is always appended, even to an empty text.
    const int end = static_cast<int>(Text.size());
    Text += u' ';
    // The space takes the source position after the last character's, or sourcePos when there are
    // no characters.
    SourceIndex.push_back(SourceIndex.empty() ? sourcePos : SourceIndex.back() + 1);
    BreakClasses += BreakNormal;
    for (auto& run : Fonts.Runs)
        if (run->StartPos == end)
            run->StartPos = end + 1;
    SealText();
}

void TSection::SealText()
{
    // CharCount is taken before the extra class below, so BreakClasses ends one longer than Text.
    CharCount = static_cast<int>(Text.size());
    const std::size_t lineBreak = Text.find(LineBreakMark);
    FirstLineBreak = lineBreak == u16::npos ? CharCount : static_cast<int>(lineBreak);
    BreakClasses += BreakNormal;
    // Afterwards SourceIndex is empty and source mapping reads SourceRuns only.
    ConvertSourceIndex();
    // Only a section with characters gets an Ordinal, numbered in the order sections are sealed.
    if (CharCount > 0)
        Ordinal = ++Document->TextSectionCount;
}

void TSection::ConvertSourceIndex()
{
    SourceRuns.clear();
    // A run starts wherever a source position does not follow the previous one: [10, 11, 12, 20,
    // 21] gives {0, 10} and {3, 20}.
    for (std::size_t i = 0; i < SourceIndex.size(); ++i)
        if (i == 0 || SourceIndex[i] != SourceIndex[i - 1] + 1)
            SourceRuns.push_back({static_cast<int>(i), SourceIndex[i]});
    // Swapping with an empty vector releases the storage as well as the contents.
    std::vector<int>().swap(SourceIndex);
}

// ---------------------------------------------------------------------------------------------------------------
// Queries on the text

int TSection::PosOf(int index) const
{
    // Each gap whose mark stands before index adds its size. With FirstChar 100 and a gap {2, 5},
    // index 3 gives 108 and index 2 gives 102.
    int pos = FirstChar + index;
    for (const TContentGap& gap : gaps_)
        if (gap.Index < index)
            pos += gap.Count;
    return pos;
}

int TSection::IndexOf(int pos) const
{
    int shift = 0;
    // Assumes gaps_ in mark order. With FirstChar 100 and gap {2, 5}: position 102 gives 2,
    // positions 103 to 107 lie in the content and give 3, and 108 gives 108 - 100 - 5 = 3.
    for (const TContentGap& gap : gaps_) {
        const int markEnd = FirstChar + gap.Index + 1 + shift; // the position after the mark
        if (pos < markEnd)
            break;
        if (pos < markEnd + gap.Count)
            return gap.Index + 1;
        shift += gap.Count;
    }
    return pos - FirstChar - shift;
}

int TSection::EndPos() const
{
    return PosOf(CharCount);
}

const TInlineBlockObj* TSection::InlineBlockHolding(int pos) const
{
    // With no gaps no inline-block had content at the last layout, so the search is skipped.
    if (gaps_.empty() || pos < FirstChar)
        return nullptr;
    for (const auto& object : Objects.Objects)
        if (const TInlineBlockObj* box = object->AsInlineBlock(); box && box->Holds(pos))
            return box;
    return nullptr;
}

TInlineBlockObj* TSection::InlineBlockAt(int x, int y) const
{
    for (const auto& object : Objects.Objects)
        if (TInlineBlockObj* box = object->AsInlineBlock(); box && box->Covers(x, y))
            return box;
    return nullptr;
}

int TSection::DocToSourcePos(int pos) const
{
    // A position inside an inline-block's content is answered by that content.
    if (const TInlineBlockObj* box = InlineBlockHolding(pos))
        return box->Content.DocToSourcePos(pos);
    const int offset = IndexOf(pos);
    if (CharCount == 0 || SourceRuns.empty() || offset < 0 || offset >= CharCount)
        return -1;
    // Finds the first run starting after offset; since the first run starts at 0 and offset is not
    // negative, the one before exists. With runs {0, 10} and {3, 20}, offset 4 gives 21.
    auto it = std::upper_bound(SourceRuns.begin(), SourceRuns.end(), offset,
                               [](int o, const IndexObj& r) { return o < r.DocOffset; });
    const IndexObj& run = *std::prev(it);
    return run.SourcePos + (offset - run.DocOffset);
}

int TSection::SourceToDocPos(int sourcePos, bool backward) const
{
    if (CharCount == 0 || SourceRuns.empty())
        return -1;
    // A place in the source of an inline-block (from its tag to what follows it) is in its content.
    for (const auto& object : Objects.Objects)
        if (const TInlineBlockObj* box = object->AsInlineBlock()) {
            // The box's source range runs from its mark's source position to the next character's;
            // when the box is last, or the next maps no later, the range is open-ended.
            const int from = DocToSourcePos(PosOf(box->Pos));
            const int to = box->Pos + 1 < CharCount ? DocToSourcePos(PosOf(box->Pos + 1)) : from;
            if (sourcePos >= from && (sourcePos < to || to <= from))
                if (const int pos = box->Content.SourceToDocPos(sourcePos, backward); pos >= 0)
                    return pos;
        }
    auto length = [&](std::size_t k) {
        // A run's length is the distance to the next run's start, or to CharCount for the last.
        const int next = k + 1 < SourceRuns.size() ? SourceRuns[k + 1].DocOffset : CharCount;
        return next - SourceRuns[k].DocOffset;
    };
    if (!backward) {
        const std::size_t last = SourceRuns.size() - 1;
        if (sourcePos > SourceRuns[last].SourcePos + length(last) - 1)
            return -1;
        for (std::size_t k = 0; k < SourceRuns.size(); ++k) {
            const IndexObj& r = SourceRuns[k];
            // Forward picks the first run whose last source position is at or past sourcePos; a
            // position in a gap before it maps to the run's first character. With runs {0, 10} of
            // 3 and {3, 20} of 2, source 15 gives PosOf(3).
            if (sourcePos <= r.SourcePos + length(k) - 1)
                return PosOf(r.DocOffset + std::max(0, sourcePos - r.SourcePos));
        }
        return -1;
    }
    if (sourcePos < SourceRuns.front().SourcePos)
        return -1;
    for (std::size_t k = SourceRuns.size(); k-- > 0;) {
        const IndexObj& r = SourceRuns[k];
        if (sourcePos >= r.SourcePos)
            return PosOf(r.DocOffset + std::min(sourcePos - r.SourcePos, length(k) - 1));
    }
    return -1;
}

// The own text and the content of the inline-blocks standing in it, in the order of their positions.
int TSection::SearchForward(int from, u16v text, bool matchCase) const
{
    if (CharCount == 0 || text.empty() || from >= EndPos())
        return -1;
    // Only Text is lowered; text is used as given, so a search without case must pass it in lower
    // case.
    const u16 hay = matchCase ? Text : LowerUnits(Text);
    const std::size_t at = hay.find(text, static_cast<std::size_t>(std::clamp(IndexOf(from), 0, CharCount)));
    for (const auto& object : Objects.Objects)
        if (const TInlineBlockObj* box = object->AsInlineBlock(); box && box->EndChar() > from) {
            // Boxes are taken in position order; once the own match stands at or before a box's
            // mark, it comes first and wins.
            if (at != u16::npos && static_cast<int>(at) <= box->Pos)
                break;
            if (const int pos = box->Content.SearchForward(from, text, matchCase); pos >= 0)
                return pos;
        }
    return at == u16::npos ? -1 : PosOf(static_cast<int>(at));
}

int TSection::SearchBackward(int from, u16v text, bool matchCase) const
{
    if (CharCount == 0 || text.empty() || from <= FirstChar)
        return -1;
    // The match must end at or before limit in the own text.
    const int limit = std::clamp(IndexOf(from), 0, CharCount);
    const u16 hay = matchCase ? Text : LowerUnits(Text);
    // The search starts at limit minus the length so the match ends by limit; a text longer than
    // limit cannot match.
    const std::size_t at = static_cast<int>(text.size()) > limit
                               ? u16::npos
                               : hay.rfind(text, static_cast<std::size_t>(limit) - text.size());
    for (auto it = Objects.Objects.rbegin(); it != Objects.Objects.rend(); ++it)
        if (const TInlineBlockObj* box = (*it)->AsInlineBlock(); box && box->FirstChar() < from) {
            // Boxes are taken from the last; once the own match stands after a box's mark, it is
            // nearer to from and wins.
            if (at != u16::npos && static_cast<int>(at) > box->Pos)
                break;
            if (const int pos = box->Content.SearchBackward(from, text, matchCase); pos >= 0)
                return pos;
        }
    return at == u16::npos ? -1 : PosOf(static_cast<int>(at));
}

bool TSection::CharAt(int pos, char16_t& ch, const TSectionBase*& section) const
{
    // Reset first so a failed lookup leaves no section behind.
    section = nullptr;
    if (const TInlineBlockObj* box = InlineBlockHolding(pos))
        return box->Content.CharAt(pos, ch, section);
    const int index = IndexOf(pos);
    if (pos < FirstChar || index < 0 || index >= CharCount)
        return false;
    ch = Text[static_cast<std::size_t>(index)];
    section = this;
    return true;
}

} // namespace lantern
