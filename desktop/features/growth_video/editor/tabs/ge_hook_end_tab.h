#pragma once
// The two small editors of the film's ends and the tab that shows them one
// above the other; the inspector's hook and end-card panes embed them one at a
// time.
//
// `GeHookEditor`: the opening hook, one of the suggested lines, a line of the
// user's own (14 characters) or none. `GeEndCardEditor`: the closing card's
// switch, title and subtitle (20 characters each). Typing is the session's live
// edit, committed as one undo step when the field is submitted, loses the focus
// or goes away. Each editor keeps its fields across the session's revisions:
// the rows around them are built again, and a field without the focus that no
// longer shows the document's text is set to it after the current frame (a
// field with the focus is never overwritten). A double click on the hook or the
// end card in the preview asks, through the session's focus request, that the
// editor on screen focus its field; the first editor to see it takes it.

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/tabs/ge_tab_view.h"
#include "desktop/kit/base/next_turn.h"
#include "shared/domain/growth/growth_config.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class DeskGrowthEditorController;
class QLabel;
class QLineEdit;

// The tag of a suggestion's type ("数据型" …; an unknown type as it is), "AI · " in front for an AI one.
QString geHookTag(const GrowthHook &hook, bool ai);

// One choice of the hook editor: a radio mark, the label and an optional tag pill.
class GeRadioRow : public GvPressable {
    Q_OBJECT
public:
    GeRadioRow(const QString &label, const QString &tag, bool checked, std::function<void()> tap,
               QWidget *parent = nullptr);
    bool checked() const { return m_checked; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_checked;
};

class GeHookEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLimit = 14;

    explicit GeHookEditor(DeskGrowthEditorController *controller, QWidget *parent = nullptr);
    ~GeHookEditor() override;
    QLineEdit *field() const { return m_field; }
    // How many times the rows were built.
    int builds() const { return m_builds; }
    // The document's own line: the custom hook's lines joined by " ", else empty.
    static QString ownLineOf(const DeskGrowthEditorController *controller);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *) override;

private:
    void rebuild();
    void resyncSoon();
    void applyFocus();
    void updateCounter();

    QPointer<DeskGrowthEditorController> m_c;
    QWidget *m_rows;
    QWidget *m_none;
    QLineEdit *m_field;
    QLabel *m_counter;
    QPointer<QObject> m_watched;
    QString m_last; // the field's last accepted text
    NextTurnCall m_soon;
    int m_builds = 0;
    bool m_shown = false;
};

class GeEndCardEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLimit = 20;

    explicit GeEndCardEditor(DeskGrowthEditorController *controller, QWidget *parent = nullptr);
    ~GeEndCardEditor() override;
    // The fields, made the first time the card is on (null before).
    QLineEdit *titleField() const { return m_title; }
    QLineEdit *subField() const { return m_sub; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *) override;

private:
    void rebuild();
    void makeFields();
    void resyncSoon();
    void applyFocus();
    QLineEdit *newField(const QString &name, const QString &hint, const QString &text);
    void type();

    QPointer<DeskGrowthEditorController> m_c;
    QWidget *m_row;
    QWidget *m_fields;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_sub = nullptr;
    QPointer<QObject> m_watchTitle, m_watchSub;
    QString m_lastTitle, m_lastSub;
    NextTurnCall m_soon;
    bool m_shown = false;
};

// The tab "开头片尾": the hook editor, a divider and the end-card editor.
class GeHookEndTab : public GeTabView {
    Q_OBJECT
public:
    explicit GeHookEndTab(DeskGrowthEditorController *controller, QWidget *parent = nullptr);

protected:
    void build(QVBoxLayout *column) override;
};
