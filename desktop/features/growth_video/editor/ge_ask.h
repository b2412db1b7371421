#pragma once
// The growth editor's questions: a small modal dialog with a title, an
// optional body and bullet lines, and ordered answers. It answers the key of
// the chosen answer, or none when dismissed (Escape, a click beside it), which
// every caller takes as cancel. Enter chooses the first primary answer; with
// none, Enter does nothing. Also three small pieces of the editor's panels:
// a text link, a section heading and a note.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;

struct GeAction {
    QString key;
    QString label;
    bool primary = false;
    bool danger = false; // drawn like any other answer
};

// The dialog's view (public for tests and screenshots); a button tap or Enter pops `route`.
class GeAskDialog : public QWidget {
    Q_OBJECT
public:
    GeAskDialog(DialogRoute *route, QList<GeAction> actions, const QString &title, const QString &body,
                const QStringList &lines, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    DialogRoute *m_route;
    QList<GeAction> m_actions;
};

QCoro::Task<std::optional<QString>> geAsk(QWidget *context, QList<GeAction> actions, QString title,
                                          QString body = {}, QStringList lines = {});

// Faint and inert without a handler; else the given colour, muted by default.
QWidget *geLink(const QString &label, std::function<void()> onTap, std::optional<QColor> color = std::nullopt,
                std::optional<char32_t> icon = std::nullopt);
QWidget *geSection(const QString &title, QMargins padding = QMargins(0, 18, 0, 8), QWidget *trailing = nullptr);
QWidget *geNote(const QString &text, std::optional<QColor> color = std::nullopt);
