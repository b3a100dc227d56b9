#pragma once

#include <type_traits>

namespace tessaro {

// Sets `field` to `value` (anything the field takes, such as a plain value for an
// optional field); true only when that changed it. A state publishes a change
// only then, so a page is not redrawn for a value it already shows.
template <typename T> bool assignChanged(T &field, const std::type_identity_t<T> &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace tessaro
