#pragma once
// The treatment pages' own compact controls: pill buttons with key hints, filter
// pills with counts, chips, check box, toggle, radio cards, list tiles, field rows,
// key caps and the error panel. Every control is stateless: it shows what it is
// built with and reports taps to its handler; the pages own state, limits and
// texts and rebuild a control to change it. A control without a handler is
// disabled. Each one is a painted face inside the kit's `Interactive`.

#include "shared/core/async/async.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPainter;
class QRectF;

enum class TxBtnKind { primary, outline, ghost };

using TxTap = std::function<void()>;

// The words of an error panel; the desk installs txError.
std::function<QString(const std::exception_ptr &)> &txErrorText();

QWidget *txBtn(const QString &label, TxBtnKind kind, TxTap onTap, const QString &hint = {}, qreal height = 30,
               bool fillWidth = false);
QWidget *txPill(const QString &label, std::optional<int> count, bool selected, TxTap onTap, qreal height);
QWidget *txChip(const QString &label, bool selected, TxTap onTap, bool dashed = false);
QWidget *txCheck(bool value, std::function<void(bool)> onChange, const QString &accessibleLabel);
QWidget *txToggle(bool value, std::function<void(bool)> onChange, const QString &accessibleLabel);
QWidget *txRadioCard(const QString &title, const QString &subtitle, bool selected, TxTap onTap);
QWidget *txTile(QWidget *content, bool selected, TxTap onTap, bool dropHighlight = false,
                QMargins padding = QMargins(10, 8, 10, 8), bool card = false, qreal markerInset = 8);
// The label column of the treatment desk's own rows (the room inspector, the plan dialogs); the
// library and print pages give theirs 110.
constexpr qreal kTxFieldLabel = 42;
QWidget *txFieldRow(const QString &label, QWidget *content, QWidget *trailing = nullptr, qreal labelWidth = 110,
                    bool topRule = false, bool topAligned = false);
// − value +: the page formats the value and does the arithmetic; a side without a
// handler is disabled (a limit).
QWidget *txStepper(const QString &valueText, TxTap onMinus, TxTap onPlus, const QString &minusLabel,
                   const QString &plusLabel);
// The heading band of a list group: title and count.
QWidget *txGroupHead(const QString &title, int count);
// The child, padded, under a dashed outline.
QWidget *txDashedBox(QWidget *child, const QColor &color, qreal radius, QMargins padding);
QWidget *txKbd(const QString &key, std::optional<QColor> color = std::nullopt);
QWidget *txError(const std::exception_ptr &error, TxTap retry);
// Empties `host` for a rebuild: its children leave the tree at once (lookups see only what is
// built next) and are deleted once their events are done; its layout goes at once.
void txClearContent(QWidget *host);
// A row of widgets with `spacing` between them, then a stretch.
QWidget *txRow(const QList<QWidget *> &items, int spacing = 6);
// `w` in a box filled with the surface colour, as a page's loading, empty and error states stand:
// centred in it, or filling it when `fill` (an error panel centres its own lines).
QWidget *txOnSurface(QWidget *w, bool fill = false);
// A row layout set on `host`, without margins.
QHBoxLayout *txRowLayout(QWidget *host, int spacing = 8);
// A list column of the recipe and drug pages: the panel colour, a hairline at its right.
QWidget *txListColumn();
QLabel *txLab(const QString &text, std::optional<QColor> color = std::nullopt, qreal size = 11.5);
QLabel *txMono(const QString &text, qreal size, std::optional<QColor> color = std::nullopt, int weight = 500);

// The host of a `txLoad`: the placeholder (a spinner by default) until the result
// arrives, then the built view, or the error panel with its retry.
class TxLoadHost : public QWidget {
public:
    explicit TxLoadHost(QWidget *placeholder);
    void showView(QWidget *view);
    void fail(const std::exception_ptr &error, TxTap retry);
    bool settled() const { return m_settled; }

private:
    bool m_settled = false;
};

// Follows one pending result: builds its view once it has a value.
template <typename T>
QWidget *txLoad(async::Shared<T> pending, std::function<QWidget *(const T &)> builder, TxTap retry,
                QWidget *placeholder = nullptr)
{
    auto *host = new TxLoadHost(placeholder);
    QPointer<TxLoadHost> guard(host);
    async::detach([](async::Shared<T> p, std::function<QWidget *(const T &)> build, TxTap again,
                     QPointer<TxLoadHost> h) -> QCoro::Task<> {
        try {
            auto waiting = p.wait();
            const T value = co_await std::move(waiting);
            if (h)
                h->showView(build(value));
        } catch (...) {
            if (h)
                h->fail(std::current_exception(), again);
        }
    }(std::move(pending), std::move(builder), std::move(retry), guard));
    return host;
}

// A page's list column: the maximum from 900 px on, else 38 % kept between 220 and it.
qreal txListWidth(qreal available, qreal maximum);
// Dashes of 4 every 7 along a rounded outline inset half a pixel.
void txPaintDashed(QPainter &p, const QRectF &box, const QColor &color, qreal radius);
