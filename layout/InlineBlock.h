// An inline-block as its line sees it (TInlineBlockObj): one object in running text that holds a cell of
// ordinary sections, the element's own block among them, laid out at the block's shrink-to-fit width and
// standing on the line by its last line's baseline. It never splits; a line too narrow for it wraps before it.
//
// Its content is laid out in coordinates of its own, its top at Y 0, once per layout of the section it stands
// in: the line it lands on is known only after its height is. Painting and the pointer's questions move the
// content to where the object was last painted. Its characters are numbered after those of its section, and
// the section passes the questions about them (finding, copying, the caret) on to the object at its place in
// the text, so they come in document order.
//
// Ownership: the object owns its content cell and everything in it; it borrows its document.
#pragma once

#include "layout/Cell.h"
#include "layout/FontRuns.h"
#include "layout/InlineObjects.h"
#include "layout/Sections.h"

#include <memory>
#include <optional>

namespace lantern {

class ThtDocument;

class TInlineBlockObj final : public TFloatingObj {
public:
    // vertical-align and the title from the element's properties; the builder then fills Content.
    TInlineBlockObj(ThtDocument& document, const TProperties& properties);
    ~TInlineBlockObj() override;

    std::unique_ptr<TFloatingObj> CloneObject() const override;
    std::unique_ptr<TFloatingObj> CloneFor(ThtDocument& document) const override;
    TInlineBlockObj* AsInlineBlock() override { return this; }
    const TInlineBlockObj* AsInlineBlock() const override { return this; }

    // Settles the width: the content's widest line when nothing wraps, within the room offered but never below
    // its narrowest (with no room offered, only measures).
    void MeasureObject(platform::Canvas& canvas, const TFontObj& run, int availableHeight, int availableWidth) override;
    void LayOutContent(platform::Canvas& canvas, int& counter) override;
    int MinimumWidth() const override { return minWidth_; }
    int Depth() const override { return depth_; }
    void Draw(platform::PaintCanvas& canvas, int x, const TFontObj& run, int baseline, int lineTop) override;

    // The document positions of the content, from the last layout.
    int FirstChar() const { return Content.FirstChar; }
    int EndChar() const { return Content.FirstChar + Content.CharCount; }
    bool Holds(int pos) const { return pos >= FirstChar() && pos < EndChar(); }
    // Whether the point (canvas X, document Y) lies on the box as last painted.
    bool Covers(int x, int y) const;

    // The queries of a section, in document coordinates, answered by the content where it was last painted.
    THitKinds HitLink(platform::Canvas& canvas, int x, int y, std::unique_ptr<TUrlTarget>& target,
                      TFormControlObj*& control, u16& title);
    int PointToCaret(platform::Canvas& canvas, int x, int y, int& caretX, int& caretY, int& caretHeight,
                     bool& insideText);
    bool HitObject(int x, int y, TFloatingObj*& object, int& objectX, int& objectY);
    bool CaretToPoint(platform::Canvas* canvas, int pos, int& x, int& y) const;
    // Hands the selected part of the content to the document's sink, without a line end after its last line:
    // the line it stands in goes on after it.
    void CopySelection();

    TCell Content;
    // The link the element itself is (a link made inline-block): all of its box answers with it.
    std::optional<TUrlTarget> Link;

private:
    TInlineBlockObj(ThtDocument& document, const TInlineBlockObj& source); // for CloneFor

    ThtDocument* Document;
    int minWidth_ = 0;
    int maxWidth_ = 0;
    int depth_ = 0; // how far the box reaches below its baseline
};

} // namespace lantern
