#pragma once
// The typing rules of the food section and its picker: what the grams field
// lets through and saves, how long a custom food's name may be (in
// user-perceived characters), and what adding a typed name does.

#include <QString>
#include <QStringList>
#include <optional>

namespace food_entry {

// True when `text` may stand in the grams field: up to five digits 0-9, then
// optionally a point and at most one digit.
bool gramsTextAccepted(const QString &text);
// The grams a typed text saves: one trailing "." dropped; none when it does not
// parse or is not above 0 and below 100000.
std::optional<double> gramsFromText(const QString &text);
// User-perceived characters (an emoji with its modifiers counts one).
int graphemeCount(const QString &text);

constexpr int kMaxCustomFoods = 8;
constexpr int kMaxCustomNameLength = 6;

struct AddOutcome {
    enum Kind { nothing, tickProtein, proteinTicked, addCustom, customTicked, refused } kind = nothing;
    QString value;   // the protein code or the custom name
    QString message; // the notice under the input, empty for none
    bool clearInput = false;
};
// What adding `typed` does, given the offered protein codes, the ticked ones and
// the ticked custom foods.
AddOutcome addTyped(const QString &typed, const QStringList &offered, const QStringList &tickedProteins,
                    const QStringList &tickedCustom);

} // namespace food_entry
