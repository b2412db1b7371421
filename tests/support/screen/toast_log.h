#pragma once
// Every toast shown over a window, in order. A toast lives 1.8 s, so a test that
// looks for one after a slow step (a sanitizer build, a loaded machine) reads
// this log instead of the toast layer:
//   auto *log = new ToastLog(win.host()->toastLayer());
//   ... QTRY_VERIFY(log->shown.contains(u"已删除"_qs));

#include "desktop/kit/overlay/toast.h"

#include <QChildEvent>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace mewstead::test {

class ToastLog : public QObject {
public:
    explicit ToastLog(QWidget *layer) : QObject(layer) { layer->installEventFilter(this); }
    QStringList shown;
    QStringList errors; // the messages of the error toasts among them

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::ChildPolished) {
            if (auto *t = qobject_cast<ToastView *>(static_cast<QChildEvent *>(e)->child()))
                if (!m_seen.contains(t)) {
                    // Forgotten when it goes: a later toast may be made where it stood in memory.
                    m_seen.insert(t);
                    connect(t, &QObject::destroyed, this, [this](QObject *gone) { m_seen.remove(gone); });
                    shown.append(t->message());
                    if (t->isError())
                        errors.append(t->message());
                }
        }
        return false;
    }

private:
    QSet<QObject *> m_seen;
};

} // namespace mewstead::test
