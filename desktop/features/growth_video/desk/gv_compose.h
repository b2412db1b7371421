#pragma once
// The desk's compose screen, kept while the stage stays compose: the content
// kinds, the materials box (or, narrow, the toolbar), the purpose templates, the
// missing-materials banner, the segment table with its caption footer, and the
// settings column with the frame preview, music, sound, beat sync, ratio and
// length over the generation actions. Two columns from 760 px (settings 340 px
// wide from 1080 px, else 300; the table compact below 740 px), one column
// below. `sync` brings the screen in line with the desk: each part is built
// again only when what it shows changed (its look, compared with the last),
// the segment table brings its rows in line, and the settings column's frame
// preview takes the editor again; the frame around them is rebuilt only when
// the layout changes.

#include <QPointer>
#include <QWidget>
#include <memory>

class GrowthVideoDesk;
class GvSegTable;
class QLabel;
class QMenu;
class QScrollArea;
struct GrowthProject;
namespace gvdesk {
class GvFrame;
}

struct GvComposeLayout {
    bool twoColumns = true;
    int settingsWidth = 300; // W
    int tableWidth = 0;      // T
    bool compact = false;
    static GvComposeLayout of(int width);
    bool operator==(const GvComposeLayout &o) const = default;
};

class GvComposeView : public QWidget {
    Q_OBJECT
public:
    explicit GvComposeView(GrowthVideoDesk *desk, QWidget *parent = nullptr);
    ~GvComposeView() override;

    void sync();
    const GvComposeLayout &layoutNow() const { return m_layout; }
    GvSegTable *table() const { return m_table; }
    // The settings column's frame preview.
    gvdesk::GvFrame *frame() const { return m_frame; }
    // How many times the parts around the table were built (for tests: a redraw that changes
    // nothing builds none).
    int builds() const { return m_builds; }

    // The works menu's button for `works`, or null when there are none; its menu lists the first 12.
    static QWidget *worksMenu(GrowthVideoDesk *desk, QWidget *parent = nullptr);
    static QString workState(const GrowthProject &work);
    // The content-kind tiles at a width: four a row from 640 px, else two.
    static QWidget *proposals(GrowthVideoDesk *desk, int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildShell();
    QWidget *materialsBox();
    QWidget *toolbar();
    QWidget *templateRow();
    QWidget *missingBanner();
    QWidget *captionFooter();
    QWidget *emptySegments();
    QWidget *rightColumn(int width);
    QWidget *settingRows();
    QWidget *rightFoot();
    QString lengthText() const;
    QString countText() const;
    QString toolbarText() const;
    QString noCaptionText() const;
    // Sets the numbers of segments and of those without a caption, and the length, in the parts
    // that show them.
    void followCounts();
    QString originText() const;
    int pageWidth() const;

    GrowthVideoDesk *m_desk;
    GvComposeLayout m_layout;
    bool m_built = false;
    GvSegTable *m_table;
    QWidget *m_shell = nullptr;
    QWidget *m_proposals = nullptr;
    QWidget *m_materials = nullptr;
    QWidget *m_template = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_missing = nullptr;
    QWidget *m_empty = nullptr;
    QScrollArea *m_tableScroll = nullptr;
    QScrollArea *m_pageScroll = nullptr; // the one-column page's

    QWidget *m_footer = nullptr;
    QWidget *m_right = nullptr;
    QWidget *m_foot = nullptr;
    QWidget *m_rightBlock = nullptr;
    QWidget *m_rows = nullptr;
    gvdesk::GvFrame *m_frame = nullptr;
    QLabel *m_previewHint = nullptr;
    // What each part showed when it was last built.
    struct Looks;
    std::unique_ptr<Looks> m_looks;
    int m_builds = 0;
};
