// The containing blocks of absolutely placed boxes while a page lays out (TPositionedFrames).
//
// A positioned block opens a frame around the layout of its content: its padding box, whose height may not be
// known until that layout ends (an automatic height). The body opens the first frame, the viewport, which also
// holds every fixed box. An absolutely placed box reads its frame to place itself; one that needs its frame's
// height before it is known (a box stretched between its top and bottom offsets, or one hung from its bottom)
// is laid out where it stands, so the characters after it keep their positions, and laid out again, in place,
// when its frame closes.
//
// A layout done only to learn a box's height or to count its characters is provisional: boxes inside it are not
// laid out a second time, the enclosing box will be. That keeps a deep nest of such boxes linear.
//
// Ownership: the frames hold borrowed pointers to the boxes waiting for their frame and to the indent managers
// they were laid out against; both live at least until the frame closes, which happens inside the layout of the
// block that opened it.
#pragma once

#include <vector>

namespace lantern {

class TBlock;
class TIndentManager;

struct TContainingBlock {
    int Left = 0, Top = 0; // of the padding box, in the coordinates of the layout around it
    int Width = 0;
    int Height = -1; // -1 until known
    bool HeightKnown() const { return Height >= 0; }
};

// An absolutely placed box to lay out again once its frame's height is known: what its first layout was given.
struct TWaitingBox {
    TBlock* Box = nullptr;
    TIndentManager* Indents = nullptr;
    int X = 0, Y = 0, XRef = 0, YRef = 0, AvailableWidth = 0;
    int Counter = 0;
    int RefLeft = 0; // the left edge the box's offset is kept from: that of the nearest frame
};

class TPositionedFrames {
public:
    // Forgets everything: a new layout starts.
    void Reset() { frames_.clear(); Provisional = 0; Replay = nullptr; }

    void Open(const TContainingBlock& frame) { frames_.push_back({frame, {}}); }
    // Sets the height of the innermost frame and hands back the boxes that waited for it.
    std::vector<TWaitingBox> Settle(int height);
    void Close() { frames_.pop_back(); }

    bool Empty() const { return frames_.empty(); }
    // The frame a box is placed in: the viewport for a fixed box, else the innermost.
    const TContainingBlock& For(bool fixed) const { return (fixed ? frames_.front() : frames_.back()).Frame; }
    const TContainingBlock& Nearest() const { return frames_.back().Frame; }
    // Keeps a box for the frame it is placed in.
    void Wait(bool fixed, const TWaitingBox& box) { (fixed ? frames_.front() : frames_.back()).Waiting.push_back(box); }

    int Provisional = 0; // layouts under way whose results are only provisional
    // While a waiting box is laid out again: its frame and the record of its first layout.
    const TWaitingBox* Replay = nullptr;
    TContainingBlock ReplayFrame;

private:
    struct TFrame {
        TContainingBlock Frame;
        std::vector<TWaitingBox> Waiting;
    };
    std::vector<TFrame> frames_;
};

} // namespace lantern
