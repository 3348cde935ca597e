/*
 * Sets the innermost open frame's height and moves out its waiting boxes, leaving that list empty
 * for any later call.
 */
#include "layout/Positioned.h"

#include <utility>

namespace lantern {

std::vector<TWaitingBox> TPositionedFrames::Settle(int height)
{
    TFrame& frame = frames_.back();
    frame.Frame.Height = height;
    return std::exchange(frame.Waiting, {});
}

} // namespace lantern
