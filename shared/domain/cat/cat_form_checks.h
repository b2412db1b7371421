#pragma once
// What the cat form looks at before it saves, beyond its own required fields:
// the parents against the cat and each other, and the names already in the
// register. A parent that would close a loop in the pedigree (the cat itself,
// one of its own kittens or their kittens, as far up as the parent's known
// ancestors reach) is refused: every pedigree walk would go round it for ever;
// so is a father who is no male or a mother who is no female. The rest (a parent born on or after the cat, a sire who is the
// dam's own son or a dam who is the sire's own daughter, a second cat of the
// same name) is a warning the user may pass.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace cat_form {

struct ParentFacts {
    qint64 id = 0;    // 0: no parent chosen
    QString name;
    qint64 birthday = 0; // a calendar-day value, 0 unknown
    qint64 fatherId = 0, motherId = 0;
    int sex = 0;              // 1 male, 2 female, 0 not known
    QList<qint64> ancestors;  // the parent's known ancestors above its own father and mother
};

// The facts of a parent from a cat map (a list item, a detail, the record's "father"), read loosely.
ParentFacts parentFacts(const QJsonObject &cat);

struct FormChecks {
    std::optional<QString> refusal; // nothing is saved
    QStringList warnings;           // asked about, then saved if the user goes on
};

// The checks of a cat's parents wherever they are written (the cat form, the dossier's 编辑父母).
// `catId` is 0 in create mode; `birthday` the form's calendar-day value (0 none);
// `sameName` the cats of the register whose name reads as the form's name.
FormChecks checkCatForm(qint64 catId, const QString &name, qint64 birthday, const ParentFacts &father,
                        const ParentFacts &mother, const QList<QJsonObject> &sameName);

} // namespace cat_form
