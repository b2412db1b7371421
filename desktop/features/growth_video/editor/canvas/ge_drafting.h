#pragma once
// The drafting overlay: while the session makes an automatic first draft it
// covers the desk with the four steps (material, captions, voice, music), the
// running one spinning and what each chose, and "先进编辑", which leaves for the
// editor at once (the drafting goes on in the background without playing).

#include <QWidget>

class DeskGrowthEditorController;

// The 20 × 20 mark of a finished or waiting step: a waiting one an empty ring, a done one a
// check on the primary colour, a failed one a minus on the faint colour.
class GeDraftMark : public QWidget {
public:
    GeDraftMark(bool done, bool failed, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_done, m_failed;
};

class GeDraftingOverlay : public QWidget {
    Q_OBJECT
public:
    explicit GeDraftingOverlay(DeskGrowthEditorController *controller, QWidget *parent = nullptr);

    // The index of the running step (0 pick … 3 music; none counts as pick).
    int currentStep() const;
    // A row's title and subtitle, and whether it is marked failed.
    QString rowTitle(int index) const;
    QString rowSub(int index) const;
    bool rowFailed(int index) const;
    // "done", "running" or "waiting".
    QString rowState(int index) const;
    QString title() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();
    QWidget *row(int index, const QString &title, const QString &sub, bool failed = false);
    bool loaded() const;
    DeskGrowthEditorController *m_c;
};
