/*
 * Holds the fixed table of visibility scopes and derives a default scope from an event type's name
 * by looking for medical words in it. Both tables are function-local statics built on first use,
 * so the references returned stay valid until the program exits.
 */
#include "shared/domain/care/record_visibility.h"

#include "shared/core/text/text.h"

#include <QStringList>

const QList<RecordScope> &recordVisibilityScopes()
{
    static const QList<RecordScope> scopes{
        {0, QStringLiteral("仅内部"), QStringLiteral("只有自己和团队看得到,家长也看不到")},
        {1, QStringLiteral("仅家长"), QStringLiteral("这只猫的家长看得到,访客看不到")},
        {2, QStringLiteral("只在详情"), QStringLiteral("自家小程序的猫详情")},
        {3, QStringLiteral("列表和详情"), QStringLiteral("自家小程序,加上靠谱猫舍的日常与成长档案")},
    };
    return scopes;
}

const RecordScope &recordScope(int value)
{
    const auto &scopes = recordVisibilityScopes();
    for (const RecordScope &s : scopes)
        if (s.value == value)
            return s;
    // Returning a reference needs an entry that exists: an unknown value such as 9 gets the first
    // one, which must therefore stay the most private.
    return scopes.first();
}

bool isPrivateByDefaultType(const QString &typeName)
{
    static const QStringList medical{QStringLiteral("给药"), QStringLiteral("用药"), QStringLiteral("输液"),
                                     QStringLiteral("化验"), QStringLiteral("看病"), QStringLiteral("就医"),
                                     QStringLiteral("住院"), QStringLiteral("生病"), QStringLiteral("康复"),
                                     QStringLiteral("异常")};
    const QString name = text::trim(typeName);
    if (name.isEmpty())
        return false;
    // Matches inside the name, not the whole name, so "术后康复" is private through "康复".
    for (const QString &word : medical)
        if (name.contains(word))
            return true;
    return false;
}

int defaultScopeForType(const QString &typeName)
{
    return isPrivateByDefaultType(typeName) ? 0 : 3;
}
