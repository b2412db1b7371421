#pragma once
// The buyers' feedback ("意见反馈"), read only: a count of entries and of those
// waiting for an answer, then one card per entry with its time, state, text,
// pictures and the merchant's reply.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QWidget>

class AsyncBoxBase;

class FeedbackView : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackView(QWidget *parent = nullptr);
    AsyncBoxBase *box() const { return m_box; }
    static QWidget *card(const QJsonObject &entry);

private:
    AsyncBoxBase *m_box;
};

QWidget *feedbackView(QWidget *context, const ViewParams &params);
