#pragma once
// One entry of the published template catalogue, read through alias keys, and
// the rule that picks the template an output is rendered with.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class TemplateCatalogMetadata {
public:
    explicit TemplateCatalogMetadata(QString status) : m_status(std::move(status)) {}
    // "legacy" wins over any other status; "current" when none is given.
    static TemplateCatalogMetadata fromJson(const QJsonObject &entry);

    const QString &status() const { return m_status; }
    bool isCurrent() const { return m_status == u"current"; }

private:
    QString m_status;
};

class OutputTemplate {
public:
    explicit OutputTemplate(QJsonObject entry) : m_entry(std::move(entry)) {}

    const QJsonObject &entry() const { return m_entry; }

    std::optional<qint64> resourceId() const;
    QString source() const; // "user" or "official"
    bool isUser() const;
    // Negative for the merchant's own templates, so they never share an id with official ones.
    std::optional<qint64> id() const;
    QString officialName() const;
    std::optional<QString> customName() const;
    QString name() const;
    QString thumbnail() const;
    TemplateCatalogMetadata catalog() const;
    bool isCurrent() const;
    bool canSelect() const;

    // The selectable template with the selected id, else the one with the default
    // id, else the first selectable one.
    static std::optional<OutputTemplate> choose(const QList<OutputTemplate> &templates,
                                                std::optional<qint64> selectedId,
                                                std::optional<qint64> defaultId);

private:
    QJsonObject m_entry;
};
