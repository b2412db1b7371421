#pragma once
// 偏好: this computer's preferences. Every change is written to the store at
// once and takes effect without a save; nothing reaches the service. The view
// holds no values of its own: it reads them all again at each rebuild.

#include <QWidget>

#include <qcoro/qcorotask.h>

class QHBoxLayout;

class PreferencesView : public QWidget {
    Q_OBJECT
public:
    explicit PreferencesView(QWidget *parent = nullptr);

    // The print summary of the ticket row.
    static QString printSummary();
    // The About row's update line and button label as they stand.
    static QString updateLine();
    static QString updateButtonLabel();

    QCoro::Task<> checkUpdate();
    void rebuild();
    int rebuilds() const { return m_rebuilds; }
    // The column: as wide as the view, at most this, centred.
    static constexpr int kColumnWidth = 760;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QWidget *content();
    QWidget *m_body = nullptr;
    QHBoxLayout *m_outer = nullptr;
    int m_rebuilds = 0;
};
