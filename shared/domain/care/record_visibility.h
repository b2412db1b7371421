#pragma once
// Who sees a daily care record. The record form offers the four scopes; the
// quick record of the workbench's drop layer chooses between "仅内部" and
// "列表和详情". Medical event types start private.

#include <QList>
#include <QString>

struct RecordScope {
    int value;
    QString label;
    QString description;
};

// The visibility scopes, in the order the record form lists them (0 to 3).
const QList<RecordScope> &recordVisibilityScopes();
// The scope with `value`; scope 0 for an unknown value.
const RecordScope &recordScope(int value);

// True for a type name that is not blank and names a medical event.
bool isPrivateByDefaultType(const QString &typeName);
// 0 (internal only) for medical event types, 3 (list and detail) otherwise.
int defaultScopeForType(const QString &typeName);
