#pragma once

#include <optional>

#include <QString>

namespace tessaro {

// What a future provider holds: still loading, a value, or the error text of the last
// attempt. A reload keeps the previous value visible while `loading` is true.
template <typename T> struct AsyncValue
{
    bool loading = true;
    std::optional<T> value;
    std::optional<QString> error;

    bool hasValue() const { return value.has_value(); }
    bool hasError() const { return error.has_value(); }

    static AsyncValue loadingValue() { return {}; }
    static AsyncValue data(T v) { return {false, std::move(v), std::nullopt}; }
    static AsyncValue failure(QString text) { return {false, std::nullopt, std::move(text)}; }
};

} // namespace tessaro
