// Where the selected text goes while the document walks its selection: a sink that only counts
// (SelTextCount), one that keeps the text up to a capacity (SelTextBuf), one that keeps the whole text with the
// document position of every piece (TDocumentTextSink); the viewer derives the one that puts the selection on the
// clipboard from the second.
#pragma once

#include "common/Str.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace lantern {

// Document positions [Start, End).
struct TDocRange {
    int Start = 0;
    int End = 0;
    bool operator==(const TDocRange&) const = default;
};

class SelTextCount {
public:
    virtual ~SelTextCount() = default;
    // Counts every character but the marks of controls and objects.
    virtual void AppendText(u16v chars);
    // Characters of a text section that start at document position pos.
    virtual void AppendSectionText(int /*pos*/, u16v chars) { AppendText(chars); }
    // The count (the buffer sinks add one for the terminating 0 they would write).
    virtual int CloseText();
    void AppendTextLine(u16v chars)
    {
        AppendText(chars);
        AppendText(u"\r\n");
    }

protected:
    int count_ = 0;
};

class SelTextBuf : public SelTextCount {
public:
    // Keeps at most capacity - 1 characters, as a buffer of capacity units with its terminating 0 would.
    explicit SelTextBuf(int capacity) : capacity_(capacity) {}
    // Keeps every character but the marks of controls, objects and forced breaks.
    void AppendText(u16v chars) override;
    int CloseText() override;
    const u16& Text() const { return text_; }

protected:
    int capacity_;
    u16 text_;
};

// The text of a page as its sections hold it, each section's characters (the marks of objects, controls and
// breaks among them) at their document positions, and a line break between sections that stands at none: what a
// search of the page reads, so that what it finds maps back to the characters on screen.
struct TDocumentText {
    struct TPiece {
        std::size_t Offset; // in Text
        std::size_t Length;
        int Pos;            // the document position of its first character
    };
    u16 Text;
    std::vector<TPiece> Pieces; // in Text's order

    // The document positions of Text's [Offset, Offset + Length); ends that fall between pieces move inwards to
    // the nearest character that has a position. Empty when no character of it has one.
    TDocRange RangeOf(std::size_t Offset, std::size_t Length) const;
};

class TDocumentTextSink : public SelTextCount {
public:
    void AppendText(u16v chars) override;
    void AppendSectionText(int pos, u16v chars) override;
    TDocumentText Take() { return std::move(text_); }

private:
    TDocumentText text_;
};

} // namespace lantern
