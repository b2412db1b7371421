#pragma once
// The article as it reads on a phone: cover, intro, numbered sections with
// their paragraphs, pictures and data blocks (litter, weights, parents,
// gallery, videos, checks, flow, call to action), questions and answers, and
// the closing card, in one of three themes whose six slots a style can change.
//
// `ArticlePage` is the model: built from a script and a theme id, a tree of
// painted nodes (preview_nodes.h) that shares one layout cache with the pages
// built before it, so a rebuild after a keystroke lays out only what changed.
// `ArticlePreview` is the view: it shows the latest page in a vertical scroll
// and, when the page's identity changes (theme, style, number of sections,
// title), cross-fades from a picture of the old page over 260 ms (a change while
// a fade runs shows under that fade, which goes on). Nothing in it reacts to input.

#include "desktop/features/content/article/article_theme.h"
#include "desktop/features/content/article/preview_nodes.h"
#include "shared/core/json/ordered_value.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <memory>

class QScrollArea;
class QVariantAnimation;
class NetThumbs;

class ArticlePage {
public:
    // With `previous` (a page of the same view), the sections that show what they showed there
    // take its nodes as they are (built, measured) when the theme, style and data are the same:
    // a keystroke in the title builds only the cover.
    ArticlePage(ojson::Map script, const QString &themeId, preview::LayoutCache *cache,
                const ArticlePage *previous = nullptr);
    // How many sections this page built anew (the others it took from the page before).
    int sectionsBuilt() const { return m_sectionsBuilt; }

    const ArticleTheme &th() const { return m_th; }
    // The page's height for a width (the width the phone frame gives it).
    qreal height(qreal width);
    void paint(QPainter &p, qreal width, const preview::PaintEnv &env);
    // Every text drawn, in paint order; every picture with its height.
    QStringList texts() const;
    QList<std::pair<QString, qreal>> pictures() const;
    preview::Node *root() const { return m_root.get(); }

    // The script's sections (maps, by "no", 50 when missing; stable).
    static QList<ojson::Map> sectionsOf(const ojson::Map &script);
    static QString titleOf(const ojson::Map &script);

private:
    using NodePtr = preview::NodePtr;
    preview::TextLook look(qreal px, int weight, QColor color, qreal lineHeight = 1.4, qreal letterSpacing = 0,
                           preview::Align align = preview::Align::left) const;
    NodePtr txt(const QString &s, const preview::TextLook &l, bool shrink = false) const;
    NodePtr centred(NodePtr child) const;

    NodePtr cover(const std::optional<QString> &address, const QString &title) const;
    NodePtr intro(const QStringList &paragraphs) const;
    NodePtr heading(qint64 no, const QString &text) const;
    NodePtr para(const QString &text) const;
    NodePtr framed(const QString &address, const QString &caption, qreal height) const;
    NodePtr pairGrid(const QList<std::pair<QString, QString>> &items, qreal height) const;
    NodePtr divider() const;
    NodePtr faqItem(const QString &q, const QString &a) const;
    NodePtr tail() const;
    NodePtr dataBlock(const QString &kind) const;

    // What a section's nodes are made from: everything of the section they read.
    struct SectionKey {
        qint64 no = 0;
        QString heading;
        QStringList paragraphs;
        std::optional<QString> block;
        QStringList images;
        bool operator==(const SectionKey &) const = default;
    };
    static SectionKey keyOf(const ojson::Map &section);
    NodePtr sectionNodes(const SectionKey &key, bool videosBlock) const;

    // The litter blocks.
    QList<ojson::Map> kittensList() const;
    NodePtr kittens() const;
    NodePtr scarcity(const QList<ojson::Map> &kittens) const;
    NodePtr photoKitten(int index, const ojson::Map &kitten) const;
    NodePtr pill(const QString &status) const;
    NodePtr pairKittenGrid(const QList<ojson::Map> &kittens) const;
    NodePtr sexMark(const ojson::Map &kitten) const;
    NodePtr weights() const;
    NodePtr parents() const;

    // The media and call-to-action blocks.
    NodePtr gallery() const;
    NodePtr videos() const;
    NodePtr checks() const;
    NodePtr flow() const;
    NodePtr miniprogram() const;

    ojson::Map m_script;
    // The theme, the style and the data as written: what every section's nodes show besides
    // their own section.
    QByteArray m_context;
    struct SectionKept {
        SectionKey key;
        std::shared_ptr<preview::Node> node;
    };
    std::vector<SectionKept> m_kept;
    int m_sectionsBuilt = 0;
    ArticleTheme m_th;
    ojson::Map m_data;
    preview::LayoutCache *m_cache;
    std::unique_ptr<preview::Node> m_root;
};

namespace articlepreview {

// The booking banner's text for the kittens' statuses.
QString scarcityText(const QList<ojson::Map> &kittens);
// A kitten's number from its position (from 0): "01", "10".
QString kittenNumber(int index);
QString statusLabel(const QString &status);

struct WeightRow {
    QString label;
    double value = 0;
    double fraction = 0; // of the track, 0.04..1
    QString figure;      // "200g", or "—"
};
QList<WeightRow> weightRows(const ojson::Map &data);

} // namespace articlepreview

class ArticlePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 260;

    explicit ArticlePreview(QWidget *parent = nullptr);
    ~ArticlePreview() override;

    // Shows the script: in place when `identity` is the one shown, else cross-faded.
    void showScript(const ojson::Map &script, const QString &themeId, const QString &identity);
    ArticlePage *page() const { return m_page.get(); }
    bool fading() const;
    int crossFades() const { return m_fades; }
    preview::LayoutCache &cache() { return m_cache; }
    QWidget *canvas() const { return m_canvas; }
    // How many times the page was painted (a repaint of the same page copies its kept picture),
    // and that picture of what the scroll shows (null when none is kept for the page shown).
    int pagePaints() const { return m_pagePaints; }
    QImage shownPicture() const;
    // The picture the running cross-fade starts from.
    QPixmap fadePicture() const { return m_old; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    friend class ArticlePreviewCanvas;
    void refit();

    preview::LayoutCache m_cache;
    std::unique_ptr<ArticlePage> m_page;
    QString m_identity;
    bool m_hasPage = false;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_canvas = nullptr;
    QWidget *m_fade = nullptr;
    QPixmap m_old;
    qreal m_oldOpacity = 0;
    QVariantAnimation *m_anim = nullptr;
    NetThumbs *m_thumbs = nullptr;
    int m_fades = 0;
    int m_looks = 0; // counts the pages shown and the pictures arrived for their images
    int m_pagePaints = 0;
};
