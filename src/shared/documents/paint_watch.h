#pragma once

#include <functional>

namespace tessaro::documents {

// What runs, on the painting thread, as each document starts and ends being painted:
// lets a test see on which thread documents are made and whether one is still being
// made. None is set outside tests.
struct PaintWatch
{
    std::function<void()> begins;
    std::function<void()> ends;
};

// Replaces the watch; its functions may then run on any thread, at once on several.
void setPaintWatch(PaintWatch watch);
// The watch set now, for a document that begins.
PaintWatch currentPaintWatch();

} // namespace tessaro::documents
