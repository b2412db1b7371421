#pragma once
// The top of the dossier: the deceased banner, the header (cover, name, sex
// mark, status pill, origin line, action row) and the strip of five facts.
// It keeps no state: `rebuild` builds it anew from the panel's record and side
// lists; crossing 520 px of width rebuilds it in the other arrangement.

#include <QLabel>
#include <QWidget>

class CatDetailPanel;

// The cat's name in the header: one line, cut with an ellipsis to the width the
// row leaves it, so the sex mark and the status pill after it stay in view.
// `text()` stays the whole name.
class DossierName : public QLabel {
public:
    DossierName(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
    // What is drawn at the current width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

// At most two lines, the second cut with an ellipsis when the text runs on (a
// long parent's name, a long description); `text()` stays whole.
class DossierTwoLines : public QLabel {
public:
    DossierTwoLines(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QStringList lines(int w) const;
};

// One cell of the fact strip: a label and a value shrunk to fit, with an
// optional suffix; clickable when it has a handler.
struct DossierFact {
    QString label;
    QString value;
    bool mono = true;
    bool faint = false;
    QString suffix;
    enum class SuffixLook { none, link, up, down } suffixLook = SuffixLook::none;
    std::function<void()> onTap;
    bool loading = false; // its list has not answered: a grey bar stands in the value's place
};

class DossierHeader : public QWidget {
    Q_OBJECT
public:
    explicit DossierHeader(CatDetailPanel *panel, QWidget *parent = nullptr);
    void rebuild();
    // The facts shown, in order (tests read them).
    const QList<DossierFact> &facts() const { return m_facts; }
    bool wide() const { return m_wide; }
    static constexpr int kNarrow = 520;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    static qreal coverWidth(int width);
    // Whether what is built is the arrangement for this width.
    bool arrangedFor(int width) const;
    void rebuildSoon();
    QWidget *banner();
    QWidget *hero(int width);
    QWidget *cover(qreal w);
    QWidget *textColumn();
    QWidget *actionRow();
    QWidget *factStrip();
    QList<DossierFact> buildFacts();
    DossierFact weightFact();
    DossierFact stateFact();
    // The dam whose pending litter a sire's dossier shows (her name, or empty without one);
    // none when the pregnancy is the cat's own or there is none.
    std::optional<QString> mateOfPregnancy() const;
    DossierFact unreadFact(const QString &label);

    CatDetailPanel *m_panel;
    QWidget *m_content = nullptr;
    QList<DossierFact> m_facts;
    bool m_wide = true;
    qreal m_coverWidth = 0;
    bool m_rebuildPosted = false;
};
