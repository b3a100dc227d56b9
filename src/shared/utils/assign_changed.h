#pragma once

namespace tessaro {

// Sets `field` to `value`; true only when that changed it. A state publishes a change
// only then, so a page is not redrawn for a value it already shows.
template <typename T> bool assignChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace tessaro
