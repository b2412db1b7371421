/*
 * Builds ids by drawing characters through one replaceable source, falling back to a private
 * generator while none is installed.
 */
#include "shared/core/gv4/model/gv_id.h"

#include <QRandomGenerator>

namespace {

GvIdSource &installed()
{
    static GvIdSource source;
    return source;
}

quint32 draw(quint32 bound)
{
    GvIdSource &s = installed();
    // The modulo keeps an installed source's oversized result inside the alphabet: 40 with bound
    // 36 gives index 4.
    if (s)
        return s(bound) % bound;
    // Seeded once from the system's entropy: ids differ from run to run.
    static QRandomGenerator generator(QRandomGenerator::system()->generate());
    return generator.bounded(bound);
}

} // namespace

GvIdSource gvSetIdSource(GvIdSource source)
{
    GvIdSource previous = std::move(installed());
    installed() = std::move(source);
    return previous;
}

QString gvRandomId(const QString &prefix)
{
    static constexpr char16_t alphabet[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
    QString id = prefix + u'_';
    for (int i = 0; i < 5; ++i)
        id += QChar(alphabet[draw(36)]);
    return id;
}

QString gvNewId(const QString &prefix, const QSet<QString> &taken)
{
    // A prefix has 36^5 = 60,466,176 possible ids; the loop can end only while one is free.
    for (;;) {
        QString id = gvRandomId(prefix);
        if (!taken.contains(id))
            return id;
    }
}
