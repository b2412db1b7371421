#pragma once
// Words for views, shared by the assistant and the command palette: the
// phrases a user may type to open a view ("打开寄养"), and the short title of
// each view as the assistant's stage context and the palette name it. Both
// tables keep their order: the palette lists entries in it.

#include <QList>
#include <QString>
#include <optional>
#include <utility>

struct ViewPhrase {
    const char16_t *phrase;
    const char *viewId;
};

struct ViewTitle {
    const char *viewId;
    const char16_t *title;
};

extern const QList<ViewPhrase> kViewKeywords;
extern const QList<ViewTitle> kViewTitles;
// Verbs that may stand before a phrase, tried in this order.
extern const QList<const char16_t *> kViewVerbs;

// The view of a whole phrase (exact match), or nothing.
std::optional<QString> viewForPhrase(const QString &phrase);
// The short title of a view, or nothing when the table has none.
std::optional<QString> viewTitle(const QString &viewId);

// A plain request to switch the view: the text, trimmed, with at most one
// leading verb removed and trimmed again, must be a phrase of the table.
// Gives (view id, matched phrase).
std::optional<std::pair<QString, QString>> matchViewPhrase(const QString &text);
