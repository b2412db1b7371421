#pragma once
// The text tab: where the captions come from (source, AI persona, language,
// the AI writing button) and one row per clip with its caption. A one-line
// caption is edited in the row itself: typing shows on the preview as a live
// edit, Enter or leaving the field saves it as one undo step, Esc drops it.
// Two-line captions and emphasis go to the text editor dialog through `onEdit`.
//
// Rows are kept by clip id: a rebuild updates them in place and only moves
// them, so the row being typed in keeps its field and its focus. A row makes
// its view again only when what it shows changed, and a revision that leaves
// the head (sources, personas, languages, the AI button) as it was brings only
// the rows in line.

#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/tabs/ge_tab_view.h"
#include "shared/core/gv4/model/gv_doc.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class GeTextTab;

// Opens the text editor for a text, or for a clip without caption.
using GeTextEditOpener = std::function<void(std::optional<QString> textId, std::optional<QString> clipId)>;

// User-perceived characters of `text`.
int geGraphemes(const QString &text);

class GeCaptionRow : public GvPressable {
    Q_OBJECT
public:
    static constexpr int kLimit = 14;

    GeCaptionRow(GeTextTab *tab, QWidget *parent = nullptr);
    ~GeCaptionRow() override;
    // Shows the clip at `index` with its caption; `editing` turns the inline field on or off.
    void present(int index, const GvClip &clip, const std::optional<GvText> &text, bool editing);
    bool editing() const { return m_editing; }
    QLineEdit *field() const { return m_field; }
    const QString &clipId() const { return m_clip.id; }
    // Ends the inline edit as leaving the field does: saves a changed text.
    void commit();
    void cancel();
    void tap();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void begin();
    void adoptCaption();
    void preview(const QString &text);
    QStringList emphasisFor(const QString &text) const;
    // Every value the row's view is made from, the captures of its callbacks too.
    struct ViewLook {
        int epoch = 0;
        int index = 0;
        QString clipId;
        std::optional<QString> textId;
        QString text;
        bool current = false, editedMark = false, reroll = false, rerollOn = false, more = false;
        bool operator==(const ViewLook &) const = default;
    };
    ViewLook viewLook() const;
    void buildView();
    void updateCounter();
    DeskGrowthEditorController *c() const;

    QPointer<GeTextTab> m_tab;
    QPointer<DeskGrowthEditorController> m_ctl;
    int m_index = 0;
    GvClip m_clip;
    std::optional<GvText> m_text;
    bool m_editing = false;
    bool m_selected = false, m_current = false;
    QWidget *m_body = nullptr;
    std::optional<ViewLook> m_built; // the look of the view shown (none while editing)
    QLineEdit *m_field = nullptr;
    QPointer<QObject> m_watched;
    QLabel *m_counter = nullptr;
    bool m_cancelled = false;
    bool m_ended = false; // the running edit was saved or dropped
    std::optional<QString> m_newId, m_textId;
    QString m_origText;
    QStringList m_origEmphasis;
    QString m_lastText; // the field's last accepted text, for refusing growth past the limit
};

class GeTextTab : public GeTabView {
    Q_OBJECT
public:
    GeTextTab(DeskGrowthEditorController *controller, GeTextEditOpener onEdit, QWidget *parent = nullptr);
    const std::optional<QString> &editingClip() const { return m_editingClip; }
    GeCaptionRow *rowOf(const QString &clipId) const { return m_rows.value(clipId); }
    const GeTextEditOpener &onEdit() const { return m_onEdit; }
    // A row starts its inline edit; a row already editing commits first.
    void beginRow(const QString &clipId);
    void endRow(const QString &clipId);

protected:
    void build(QVBoxLayout *column) override;
    bool refreshInPlace() override;

private:
    // Every value the head is made from.
    struct HeaderLook {
        int epoch = 0;
        QString source, persona, language;
        bool refreshing = false, stale = false, pending = false, writing = false;
        bool operator==(const HeaderLook &) const = default;
    };
    HeaderLook headerLook() const;
    QWidget *header();
    void syncRows();
    GeTextEditOpener m_onEdit;
    std::optional<QString> m_editingClip;
    HeaderLook m_headerBuilt;
    QWidget *m_rowsBox = nullptr;
    QHash<QString, GeCaptionRow *> m_rows;
    NextTurnCall m_sync;
};
