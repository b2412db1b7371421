#pragma once
// Ids of clips ("c_") and texts ("t_"): the prefix, "_" and five characters of
// 0-9a-z drawn from one process-wide source. The source is unseeded in the
// program; tests install a seeded one.

#include <QSet>
#include <QString>
#include <functional>

// Draws an integer uniformly in [0, bound).
using GvIdSource = std::function<quint32(quint32 bound)>;

// Installs `source` (an empty function restores the default) and gives the previous one.
GvIdSource gvSetIdSource(GvIdSource source);

QString gvRandomId(const QString &prefix);
// Draws until the id is not in `taken`.
QString gvNewId(const QString &prefix, const QSet<QString> &taken);

// Installs a source for the life of the object (tests).
class GvIdSourceScope {
public:
    explicit GvIdSourceScope(GvIdSource source) : m_previous(gvSetIdSource(std::move(source))) {}
    ~GvIdSourceScope() { gvSetIdSource(std::move(m_previous)); }
    GvIdSourceScope(const GvIdSourceScope &) = delete;
    GvIdSourceScope &operator=(const GvIdSourceScope &) = delete;

private:
    GvIdSource m_previous;
};
