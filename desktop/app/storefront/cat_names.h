#pragma once
// The names of the merchant's cats that stored links point at ("崽崽详情 · 团子"): each asked
// for once, by its detail, when a link line first needs it, and kept for the shop. A renamed
// cat takes its new name and a deleted one reads as deleted (`RecordChanges`); the names are
// dropped on every login and merchant change.

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace storefront {

class CatNames : public QObject {
    Q_OBJECT
public:
    static CatNames &instance();

    enum class Known { unknown, asking, named, gone, failed };
    Known stateOf(qint64 id) const;
    QString nameOf(qint64 id) const;
    // Asks for the cat's name unless it is known or on its way; `changed` follows the answer.
    void ask(qint64 id);
    // The second half of a cat link's line: its name, "…" while asked for, "已删除" for a cat
    // the register no longer holds, "没读到名字" when the answer failed.
    QString linkWord(qint64 id) const;

    void resetForTests();

Q_SIGNALS:
    void changed();

private:
    CatNames();
    struct Entry {
        Known state = Known::unknown;
        QString name;
    };
    QHash<qint64, Entry> m_entries;
    quint64 m_generation = 0;
};

// The id of a cat link ("?id=1053"); none for any other link.
std::optional<qint64> catLinkId(const QString &link);
// The line of a cat link as it reads now, "崽崽详情 · 团子", its name asked for when not yet
// known (`CatNames::changed` tells when the line reads otherwise); none for a link without an id.
std::optional<QString> catLinkLine(const QString &link);

} // namespace storefront
