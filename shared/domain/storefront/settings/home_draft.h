#pragma once
// The default home page's settings as the page edits them: which home page
// buyers see first, the eight sections' switches and the ten texts (six
// section titles, the shop's two lines, the contact line and button).

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace storefront {

struct HomeSection {
    QString key;
    QString label;
    QString sub;
    bool titled; // has a title input (its default is the key's default text)
};
const QList<HomeSection> &homeSections();

struct HomeText {
    QString key;
    QString fallback; // the built-in text
    int maxLength;
};
const QList<HomeText> &homeTexts();

struct HomeDraft {
    QString mode = QStringLiteral("auto");
    QJsonObject sections; // section key → flag, all eight
    QJsonObject texts;    // text key → text, all ten

    static HomeDraft fromRaw(const QJsonObject &doc);
    HomeDraft withMode(const QString &m) const;
    HomeDraft withText(const QString &key, const QString &text) const;
    HomeDraft withSection(const QString &key, bool on) const;
    bool sameAs(const HomeDraft &other) const;
    // The text under the key, else its built-in text.
    QString title(const QString &key) const;
    QString text(const QString &key) const { return texts.value(key).toString(); }
    bool shown(const QString &key) const { return sections.value(key).toBool(true); }
    // The body to store: the mode, and the fresh document's sections and texts
    // with this draft's over them; no other key of the document.
    QJsonObject body(const QJsonObject &fresh) const;
};

// The figures of the home preview: (value, label) pairs; `counts` is the
// buyer side's shop counts, `splash` the splash document.
QList<std::pair<QString, QString>> homeFigures(const QJsonObject &counts, const QJsonObject &splash, int currentYear);
// The brand line under the shop's name, from the splash document.
QString homeBrandLine(const QJsonObject &splash);

} // namespace storefront
