/*
 * Shows one caption as an editable single line, or as a preview when the saved text has a line
 * break. The saved fields and the text in the field are kept apart: typing changes only the field,
 * and losing focus hands a real change to the commit callback. New fields from the owner then
 * bring the widgets in line, but never replace text while the field has focus. Focus also drives
 * the border colour, the font weight and what the small suffix says.
 */
#include "desktop/features/growth_video/desk/gv_caption_cell.h"

#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/kit/base/ease_look.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "shared/core/text/text.h"
#include "shared/domain/growth/gv_cap_formatter.h"
#include "shared/domain/growth/gv_desk_rules.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

GvCaptionCell::GvCaptionCell(GvCaptionFields fields, QWidget *parent)
    : QWidget(parent), m_f(std::move(fields)), m_ring(ease_look::fade(this, kRingMs))
{
    setFixedHeight(34);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("gvCaptionField"));
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(QStringLiteral("＋ 加一句字幕"));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // Key and focus events of the field reach the cell through eventFilter, which starts and ends
    // an edit there.
    m_edit->installEventFilter(this);
    // One line cut with an ellipsis: a long caption never widens the row.
    m_preview = new ElidedText(QString(), 13, 600, AT::text, this);
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_preview->setObjectName(QStringLiteral("gvCaptionPreview"));
    m_preview->setCursor(Qt::PointingHandCursor);
    m_suffix = gvui::label(QString(), 10, 400, AT::textDim, this);
    m_suffix->setObjectName(QStringLiteral("gvCaptionSuffix"));
    row->addWidget(m_edit, 1);
    row->addWidget(m_preview, 1);
    row->addWidget(m_suffix);
    // textEdited fires for user input only, so the setText inside this handler does not call it
    // again.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &now) {
        GvEditValue before{m_prev, 0, 0};
        GvEditValue after{now, m_edit->cursorPosition(), m_edit->cursorPosition()};
        const GvEditValue kept = GvCapFormatter::formatEditUpdate(before, after);
        if (kept.text != now) {
            m_edit->setText(kept.text);
            // setText moves the cursor to the end, so it is put back where the formatter left it,
            // capped at the length of the kept text.
            m_edit->setCursorPosition(int(std::min<qsizetype>(kept.selectionExtent, kept.text.size())));
        }
        // The accepted text is the "before" of the next edit; every setText made outside this
        // handler must update it too.
        m_prev = m_edit->text();
        setFieldFont();
        refreshSuffix();
    });
    m_edit->setText(saved());
    m_prev = m_edit->text();
    apply();
}

QString GvCaptionCell::saved() const
{
    return m_f.text.value_or(QString());
}

bool GvCaptionCell::twoLine() const
{
    // The saved text decides the mode, not what is being typed.
    return saved().contains(u'\n');
}

QString GvCaptionCell::previewText() const
{
    // Works on a copy, so the saved text keeps its break: "a\nb" is shown as "a / b".
    QString t = saved();
    return t.replace(u'\n', QStringLiteral(" / "));
}

void GvCaptionCell::setFields(GvCaptionFields fields)
{
    // Compared before the move below overwrites the old fields. The callbacks are not part of the
    // comparison, but they are replaced even when the rest is equal.
    const bool same = m_f.text == fields.text && m_f.language == fields.language && m_f.truncated == fields.truncated &&
                      m_f.badge == fields.badge;
    m_f = std::move(fields);
    // A field left with text that was not taken (a refused commit) shows the saved text again.
    if (!m_focused && m_edit->text() != saved()) {
        m_edit->setText(saved());
        m_prev = m_edit->text();
        setFieldFont();
    }
    if (same)
        return;
    apply();
}

void GvCaptionCell::apply()
{
    const bool two = twoLine();
    m_edit->setVisible(!two);
    m_preview->setVisible(two);
    if (two) {
        m_preview->setText(previewText());
        m_preview->setToolTip(QString());
    }
    setFieldFont();
    QPalette p = m_edit->palette();
    if (p.color(QPalette::Text) != AT::text || p.color(QPalette::PlaceholderText) != AT::textFaint) {
        p.setColor(QPalette::Text, AT::text);
        p.setColor(QPalette::PlaceholderText, AT::textFaint);
        m_edit->setPalette(p);
    }
    refreshSuffix();
    update();
}

void GvCaptionCell::setFieldFont()
{
    // The text is semibold while focused or while a caption is saved; the hint, shown while the
    // field is empty, stays regular, focused or not. A font set again, even the same, makes the
    // field lay itself out anew: set it only when it differs.
    const bool strong = (m_focused || !text::trim(saved()).isEmpty()) && !m_edit->text().isEmpty();
    const QFont font = gvui::font(13, strong ? 600 : 400);
    if (m_edit->font() != font)
        m_edit->setFont(font);
}

QString GvCaptionCell::suffixText() const
{
    return m_suffix->text();
}

void GvCaptionCell::refreshSuffix()
{
    // A two-line caption has no suffix, even when it is truncated or has a badge.
    if (twoLine()) {
        m_suffix->clear();
        m_suffix->hide();
        return;
    }
    QString text;
    bool over = false;
    // The first match wins: the length meter while typing, then the truncation mark, then the
    // badge. With none of them the text stays empty and the label is hidden.
    if (m_focused) {
        const auto meter = gvCaptionMeter(m_edit->text(), m_f.language);
        text = meter.first;
        over = meter.second;
    } else if (m_f.truncated) {
        text = QStringLiteral("已截断");
    } else if (m_f.badge) {
        text = *m_f.badge;
    }
    m_suffix->setText(text);
    const QFont font = gvui::font(10, over ? 600 : 400);
    if (m_suffix->font() != font)
        m_suffix->setFont(font);
    const QColor color = over ? AT::amber : AT::textDim;
    if (m_suffix->palette().color(QPalette::WindowText) != color)
        gvui::setColor(m_suffix, color);
    m_suffix->setVisible(!text.isEmpty());
}

void GvCaptionCell::commit()
{
    // Trimming both sides means added outer spaces alone commit nothing, and a missing caption
    // equals an empty field. The callback still gets the untrimmed text; clearing a saved caption
    // passes an empty string.
    if (text::trim(m_edit->text()) == text::trim(saved()))
        return;
    if (m_f.onCommit)
        m_f.onCommit(m_edit->text());
}

bool GvCaptionCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Escape) {
            // The saved text goes back before the focus is dropped, so the commit run by the focus
            // loss finds no difference and does nothing.
            m_edit->setText(saved());
            m_prev = m_edit->text();
            m_edit->clearFocus();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter commits only through the focus loss this causes, so the callback is not called
            // twice.
            m_edit->clearFocus();
            return true;
        }
        break;
    }
    case QEvent::ShortcutOverride: {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            event->accept();
        break;
    }
    case QEvent::FocusIn:
        if (!m_focused) {
            m_focused = true;
            ease_look::follow(m_ring, this, true);
            apply();
            if (m_f.onFocus)
                m_f.onFocus();
        }
        break;
    case QEvent::FocusOut:
        if (m_focused) {
            // Cleared before the commit: if the callback leads back to setFields, the cell already
            // counts as unfocused and takes the saved text.
            m_focused = false;
            ease_look::follow(m_ring, this, false);
            apply();
            commit();
        }
        break;
    default:
        break;
    }
    return false;
}

void GvCaptionCell::mousePressEvent(QMouseEvent *event)
{
    if (twoLine() && event->button() == Qt::LeftButton) {
        if (m_f.onOpen)
            m_f.onOpen();
        return;
    }
    // A press on the margin around the field also starts editing.
    if (!twoLine())
        m_edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void GvCaptionCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The border blends from the hairline to the primary colour as the ring value rises.
    gvui::roundedBox(p, QRectF(rect()), 8, AT::surface, mix(AT::hairline, AT::primary, m_ring->value()), 1);
}
