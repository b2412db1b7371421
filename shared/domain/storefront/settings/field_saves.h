#pragma once
// What a setting saved at once shows after its saves end. A change shows at
// once and its save runs later (one after another on a page's queue, or side
// by side). A failed save puts back the value the service last accepted, and
// only when the setting had no later change: A→B failing, then B→C
// succeeding, shows C; both failing shows A. A success that ends after a later
// change already failed shows what the service now holds.

#include <optional>
#include <utility>

namespace storefront {

template <typename T> class FieldSaves {
public:
    explicit FieldSaves(T loaded) : m_accepted{0, std::move(loaded)} {}

    // A new value is shown; its number goes with its save.
    int changed()
    {
        m_reverted = false;
        return ++m_changes;
    }
    // The save of change `n` with `value` succeeded: the value to show now, or none to leave the field.
    std::optional<T> saved(int n, const T &value)
    {
        if (n <= m_accepted.first)
            return std::nullopt;
        m_accepted = {n, value};
        if (m_reverted)
            return value;
        return std::nullopt;
    }
    // The save of change `n` failed: the value to put back, or none to leave the field.
    std::optional<T> failed(int n)
    {
        if (n != m_changes)
            return std::nullopt;
        m_reverted = true;
        return m_accepted.second;
    }
    const T &accepted() const { return m_accepted.second; }

private:
    int m_changes = 0;
    std::pair<int, T> m_accepted;
    bool m_reverted = false;
};

} // namespace storefront
