#pragma once
// The article work's script as the article workbench holds it, and the rules
// around it that need no widget.
//
// The script is read from the work's raw answer with the order-keeping reader
// and written back whole, its keys always in one order ("mode", "titles",
// "title", "digest", "theme", "style", "angle", "angle_alts", "sections",
// "data", "keywords", "keywords_used", "faq", "cover", "aigc", "site"), the
// conditional ones ("style", "angle", "angle_alts", "site") only when they hold
// something. Sections, the data map, the FAQ and the cover stay the service's
// own values (their keys and number forms as stored); only the keys the
// workbench edits are changed in place. Other keys of the stored script are
// not kept.
//
// A value of the wrong kind (a list where a map belongs, a map where a list
// belongs) stops the load with `ArticleScriptError`; what was read before it
// stays in the record, as the view shows it.

#include "shared/core/json/ordered_value.h"
#include "shared/core/net/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>

class QRandomGenerator;

class ArticleScriptError : public AppError {
public:
    using AppError::AppError;
};

struct ArticleScript {
    QString mode = QStringLiteral("litter");
    QStringList titles;
    QString title;
    QString digest;
    QString theme = QStringLiteral("zadarurivo");
    ojson::Map style; // slot → variant, texts
    QString angle;
    QStringList angleAlts;
    ojson::List sections; // maps, sorted at load
    ojson::Map data;
    QStringList keywords;
    QStringList keywordsUsed;
    ojson::List faq; // maps
    ojson::Map cover;
    bool aigc = true;
    ojson::Map site;

    // Fills `into` from a stored script, key by key in the order above; throws
    // ArticleScriptError at the first value of the wrong kind. `topicTitle` is the
    // title's last fallback (after the first candidate).
    static void read(const ojson::Map &script, const QString &topicTitle, ArticleScript &into);
    // The script to save (and to hand to the preview, the copy and the takeaway).
    // `title` and `digest` are the fields' texts, trimmed here.
    ojson::Map build() const;
};

// The work's answer, raw: the "project" map (a "data" envelope unwrapped) and its
// "script"; either missing is an empty map, either present but not a map a failure.
struct ArticleWork {
    ojson::Map project;
    ojson::Map script;
    QString topicTitle;
    static ArticleWork fromRaw(const QByteArray &raw);
};

namespace article {

// A section's number: its "no" truncated, 50 when it has none.
qint64 sectionNo(const ojson::Map &section);
// The order key of a section: its "no" as a number, 50 when it has none.
double sectionOrder(const ojson::Map &section);
// The map elements of `sections`, stably sorted by `sectionOrder`.
ojson::List sortedSections(const ojson::List &sections);
// "引言", "结尾", the heading, or "第 N 节".
QString sectionTitle(const ojson::Map &section);
// The paragraphs of a section in text form (nothing when it has none).
QStringList paragraphsOf(const ojson::Map &section);
// The label of a data component ("崽卡" ... or the value itself).
QString dataBlockLabel(const QString &kind);
// A section dialog's body split at every blank line (runs of them, lines of only
// spaces too), each piece trimmed, empty pieces dropped.
QStringList splitParagraphs(const QString &body);
// Characters as a person sees them (grapheme clusters).
int graphemes(const QString &text);

// The label of an article mode ("窝次稿" for anything unknown).
QString modeLabel(const QString &mode);

// The style slots in order with their three variants (the first that of
// "zadarurivo", the second of "royale", the third of "whiteview").
struct StyleSlot {
    QString key;
    QStringList variants;
};
const QList<StyleSlot> &styleSlots();
// A new style: one variant a slot drawn at random; when it equals `current`,
// drawn once more and kept whatever it is.
ojson::Map shuffledStyle(const ojson::Map &current, QRandomGenerator &random);
bool sameStyle(const ojson::Map &a, const ojson::Map &b);

// The themes in chip order: key and chip label.
const QList<std::pair<QString, QString>> &themeChips();

// The workbench's error text: the service's "error" (or "message" when that is
// missing) when the failed request answered with a map holding a non-blank text;
// "内容含违禁词,已拦截" for an HTTP 422; else the fallback.
QString errText(const std::exception_ptr &error, const QString &fallback);

// The angle alternatives after a rewrite that adopted `adopted`: the previous
// angle (when set and not the new one), then the current alternatives other than
// the adopted and the new angle; at most three.
QStringList nextAngleAlts(const QString &previous, const QString &now, const QStringList &alts,
                          const QString &adopted);

// The object storage's crop of an address to w×h, or the address unchanged when it
// is no http address, lies on neither the content host nor the object storage, or
// carries a query already.
QString cosCrop(const QString &url, int w, int h);
// The cover source: the cover's "url", else the first gallery entry's.
QString coverSource(const ojson::Map &cover, const ojson::Map &data);
// "<title>·<label>.jpg" through the shared file-name rule; "公众号封面" for a blank title.
QString coverFileName(const QString &title, const QString &label);

struct SeoCheck {
    QString text;
    bool passes = false;
    bool isFaq = false;
};
// The five checks of the SEO card over the fields as they are (title and digest
// untrimmed).
QList<SeoCheck> seoChecks(const QString &title, const QString &digest, const ArticleScript &s);
// The same with the body's characters counted already (`bodyCharacters(s.sections)`): a key in the
// title or the summary leaves the sections as they were.
QList<SeoCheck> seoChecks(const QString &title, const QString &digest, const ArticleScript &s, int bodyChars);
// The sum of the characters of every paragraph of every section.
int bodyCharacters(const ojson::List &sections);

} // namespace article
