#pragma once
// The data tab: the film's five data stickers, each with why it cannot show
// (the controller's reason), its switch, the clips it shows on and a way back
// to its default place; and the dialog that sets a sticker's clip range, which
// the inspector's sticker pane opens too. Nothing here keeps document data:
// every change is one of the session's sticker operations, one undo step each.

#include "desktop/features/growth_video/editor/tabs/ge_tab_view.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_geom.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class QLabel;
class GeRangeSlider;

// The kinds in the tab's order (their labels: `geStickerLabel`).
const QStringList &geStickerKinds();
// "全片", or "第 2–4 段" for the clips of the sticker's range.
QString geStickerRangeText(const DeskGrowthEditorController *c, const QString &kind);

class GeStickerRow : public QWidget {
    Q_OBJECT
public:
    GeStickerRow(DeskGrowthEditorController *controller, const QString &kind, QWidget *parent = nullptr);
};

class GeDataTab : public GeTabView {
    Q_OBJECT
public:
    explicit GeDataTab(DeskGrowthEditorController *controller, QWidget *parent = nullptr);

protected:
    void build(QVBoxLayout *column) override;
};

// The range dialog's view (public for tests and screenshots). Nothing reaches the
// document before "完成" or Enter.
class GeStickerRangeDialog : public QWidget {
    Q_OBJECT
public:
    GeStickerRangeDialog(DialogRoute *route, DeskGrowthEditorController *controller, QString kind,
                         QWidget *parent = nullptr);
    bool whole() const { return m_whole; }
    std::pair<int, int> range() const { return {m_first, m_last}; }
    void setWhole(bool whole);
    void setRange(int first, int last);
    void done();

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void rebuild();
    QString rangeLine() const;
    DialogRoute *m_route;
    QPointer<DeskGrowthEditorController> m_c;
    QString m_kind;
    bool m_whole = true;
    int m_first = 0, m_last = 0;
    QWidget *m_body = nullptr;
    QLabel *m_value = nullptr;
};

// Opens the range dialog for `kind` over `context` and completes when it closes.
QCoro::Task<> showGeStickerRange(QWidget *context, DeskGrowthEditorController *controller, QString kind);
