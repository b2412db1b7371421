#pragma once
// The text editor dialog: one text of the film (a clip's caption or a free
// text) rewritten in at most 2 lines of at most 14 characters, with the
// suggestions of a caption (the record's words, the clip's data line, a new AI
// line) and up to 2 emphasised places picked on the tokens. Every change shows
// on the preview as the session's live edit; "完成" saves once, as one undo
// step; any other way of closing leaves the document as it was.

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

#include "shared/domain/growth/gv_emphasis.h"

class DeskGrowthEditorController;
class DialogRoute;
class QLabel;
class QPlainTextEdit;

class GeTextEditor : public QWidget {
    Q_OBJECT
public:
    // A text id edits that text; a clip id without a text id writes a new caption for the clip.
    GeTextEditor(DialogRoute *route, DeskGrowthEditorController *controller, std::optional<QString> clipId,
                 std::optional<QString> textId, QWidget *parent = nullptr);
    ~GeTextEditor() override;

    DeskGrowthEditorController *c() const { return m_c; }
    QPlainTextEdit *field() const { return m_field; }
    const QString &id() const { return m_id; }
    bool isNew() const { return m_isNew; }
    bool isCaption() const { return m_isCaption; }
    const QList<GvToken> &tokens() const { return m_tokens; }
    const QSet<int> &picked() const { return m_picked; }
    QStringList emphasis() const;
    bool tooLong() const;
    // The per-line counts shown at the field's end ("9 · 12"), empty for an empty field.
    QString counts() const;

    // The actions of the controls, also reached through them.
    void toggle(int index);
    void use(const QString &line, bool ai);
    void commit();

    static bool tooLong(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void edited();
    void retokenize();
    void rebuild();
    void preview();
    void dropLive();
    QWidget *buildSuggestions();
    QWidget *buildTokens();
    QCoro::Task<> reroll();

    QPointer<DialogRoute> m_route;
    QPointer<DeskGrowthEditorController> m_c;
    QPlainTextEdit *m_field = nullptr;
    QString m_id;
    bool m_isNew = false;
    std::optional<QString> m_clip;
    bool m_isCaption = true;
    QList<GvToken> m_tokens;
    QSet<int> m_picked;
    std::optional<QString> m_aiText;
    bool m_committed = false;
    bool m_dropped = false;
    QString m_lastText;
    QLabel *m_counts = nullptr;
    QLabel *m_tooLongLine = nullptr;
    QWidget *m_suggestHolder = nullptr;
    QWidget *m_tokensHolder = nullptr;
    QWidget *m_doneHolder = nullptr;
};

// Pauses the player, opens the dialog over `context` and completes when it has closed. The desk
// opens it only for an account that may edit.
QCoro::Task<> showGeTextEditor(QWidget *context, DeskGrowthEditorController *controller,
                               std::optional<QString> clipId, std::optional<QString> textId);
