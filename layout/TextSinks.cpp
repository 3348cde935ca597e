/*
 * Collects the text a selection walk produces in one of three ways. It can count the characters
 * left once control and object marks are dropped, or copy them into a string capped like a
 * terminated buffer. It can also keep all the text, with a piece for each section run, so that
 * search offsets map back to document positions.
 */
#include "layout/TextSinks.h"

#include "layout/TextSection.h"

#include <algorithm>

namespace lantern {

void SelTextCount::AppendText(u16v chars)
{
    for (char16_t c : chars)
        if (c != ControlMark && c != ObjectMark)
            ++count_;
}

int SelTextCount::CloseText()
{
    return count_;
}

void SelTextBuf::AppendText(u16v chars)
{
    for (char16_t c : chars) {
        if (c == ControlMark || c == ObjectMark || c == LineBreakMark)
            continue;
        // Stops at capacity - 1 so a terminating 0 would still fit; with capacity 4, "abcdef"
        // keeps "abc".
        if (static_cast<int>(text_.size()) >= capacity_ - 1)
            return;
        text_ += c;
    }
    count_ = static_cast<int>(text_.size());
}

int SelTextBuf::CloseText()
{
    return count_ + 1;
}

void TDocumentTextSink::AppendText(u16v chars)
{
    text_.Text.append(chars);
}

void TDocumentTextSink::AppendSectionText(int pos, u16v chars)
{
    if (chars.empty())
        return;
    // Only section text gets a piece; text from AppendText, such as the line break between
    // sections, lies between pieces and has no position.
    text_.Pieces.push_back({text_.Text.size(), chars.size(), pos});
    text_.Text.append(chars);
}

TDocRange TDocumentText::RangeOf(std::size_t Offset, std::size_t Length) const
{
    const std::size_t end = Offset + Length;
    // The first piece that ends after Offset, and the last that starts before the end.
    const auto first = std::partition_point(Pieces.begin(), Pieces.end(),
                                            [&](const TPiece& p) { return p.Offset + p.Length <= Offset; });
    auto last = std::partition_point(first, Pieces.end(), [&](const TPiece& p) { return p.Offset < end; });
    if (Length == 0 || first == last)
        return {};
    --last;
    // With pieces {0,3,10} and {4,2,20}, RangeOf(2,3) gives start 10+2=12 and stop 20+(5-4)=21.
    const int start = first->Pos + int(Offset > first->Offset ? Offset - first->Offset : 0);
    const int stop = last->Pos + int(std::min(end, last->Offset + last->Length) - last->Offset);
    return {start, stop};
}

} // namespace lantern
