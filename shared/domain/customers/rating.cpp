/*
 * Reads a rating dimension's loose JSON into display texts, and turns the editor's values into a
 * body to send. The display functions pass each field through mapInt or mapStr, while ratingBody
 * validates first and returns either the body or a refusal text, so its caller must test which one
 * it holds. Nothing here keeps state, and the calls need no order.
 */
#include "shared/domain/customers/rating.h"

#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QTextBoundaryFinder>

namespace customers {

int graphemeCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // The finder starts at position 0, and each positive result is the end of one cluster; -1 at
    // the end of the text stops the loop. An "e" followed by a combining accent counts as 1,
    // though it is two QChars.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString ratingSummary(const QJsonObject &d)
{
    const qint64 kind = mapInt(d, QStringLiteral("kind"));
    // Kind 3 has two named ends and no full score, so it returns before max_score is read.
    if (kind == 3)
        return QStringLiteral("性格描述 · ") + mapStr(d, QStringLiteral("low_label"), QStringLiteral("低")) + QStringLiteral(" ↔ ") +
               mapStr(d, QStringLiteral("high_label"), QStringLiteral("高"));
    const QString full = QString::number(mapInt(d, QStringLiteral("max_score")));
    // Only kind 2 means lower is better; any other kind reads as higher is better.
    return (kind == 2 ? QStringLiteral("越低越好") : QStringLiteral("越高越好")) + QStringLiteral(" · 满分 ") + full;
}

QString ratingDeleteMessage(const QJsonObject &d)
{
    const QString name = mapStr(d, QStringLiteral("name"), QStringLiteral("维度"));
    const qint64 used = mapInt(d, QStringLiteral("used_count"));
    if (used < 1)
        return QStringLiteral("「") + name + QStringLiteral("」还没有猫打过分。删掉后在 App 的评分标准「最近删除」里可以恢复。");
    return QStringLiteral("有 ") + QString::number(used) + QStringLiteral(" 只猫打过「") + name +
           QStringLiteral("」。删掉后买家端马上看不到,综合分会重新算;在 App 的评分标准「最近删除」里可以恢复。");
}

QList<std::pair<QString, QString>> maxScoreChoices(const QJsonObject &d)
{
    QList<std::pair<QString, QString>> out{{QStringLiteral("5"), QStringLiteral("满分 5")}, {QStringLiteral("10"), QStringLiteral("满分 10")}};
    // Without this check a dimension lacking max_score could offer a full score it never had. A
    // stored 20 becomes a third choice, so the editor can still show it.
    if (d.contains(QStringLiteral("max_score"))) {
        const qint64 own = mapInt(d, QStringLiteral("max_score"));
        if (own != 5 && own != 10)
            out.append({QString::number(own), QStringLiteral("满分 ") + QString::number(own)});
    }
    return out;
}

std::variant<QJsonObject, QString> ratingBody(const QJsonObject &values)
{
    const QString name = text::trim(mapStr(values, QStringLiteral("name")));
    if (name.isEmpty())
        return QStringLiteral("请输入名称");
    const QString low = text::trim(mapStr(values, QStringLiteral("low_label")));
    const QString high = text::trim(mapStr(values, QStringLiteral("high_label")));
    // Counted after trimming and in visible characters: six pass, seven are refused, and either
    // end alone is enough to refuse.
    if (graphemeCount(low) > 6 || graphemeCount(high) > 6)
        return QStringLiteral("两头的说法每边最多 6 个字");
    bool kindOk = false, scoreOk = false;
    // Both choices arrive as text. Text that is no integer falls back to kind 1 and full score 5.
    const int kind = mapStr(values, QStringLiteral("kind")).trimmed().toInt(&kindOk, 10);
    const int maxScore = mapStr(values, QStringLiteral("max_score")).trimmed().toInt(&scoreOk, 10);
    QJsonObject body{{QStringLiteral("name"), name},
                     {QStringLiteral("description"), mapStr(values, QStringLiteral("description"))},
                     {QStringLiteral("kind"), kindOk ? kind : 1},
                     {QStringLiteral("lowLabel"), low},
                     {QStringLiteral("highLabel"), high},
                     {QStringLiteral("maxScore"), scoreOk ? maxScore : 5}};
    return body;
}

} // namespace customers
