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

// Tells the watch set when it is made that a document begins, and when it goes that
// the document ends, whether it was painted or failed.
class PaintWatchScope
{
public:
    PaintWatchScope();
    ~PaintWatchScope();
    PaintWatchScope(const PaintWatchScope &) = delete;
    PaintWatchScope &operator=(const PaintWatchScope &) = delete;

private:
    PaintWatch _watch;
};

} // namespace tessaro::documents
