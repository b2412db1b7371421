#pragma once
// The note workbench ("creationNote"): a picture note's title, body and tags
// edited on the left; its cover (a chosen photo the service composes in one of
// four styles) and its gallery on the right; packed by the service into a
// pick-up page shown as a QR code for the phone.
//
// The note lives in `NoteScript` (shared/domain/content/editing/note_script.h) and is
// written back whole through one latest-wins `ScriptSaver`: typing, title
// candidates, tags and styles save 600 ms after the last change; a picked cover
// photo, a gallery change, a composed cover and a pick-up address save at once
// (the pick-up address is awaited before its dialog opens). Nothing is saved
// before the load succeeded nor for a read-only account (a failed load shows its
// failure and a retry, not empty fields); a pending save goes
// out when the view closes. Every asynchronous step checks the view still lives.

#include "shared/domain/content/editing/note_script.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <memory>
#include <qcoro/qcorotask.h>

class ContentSlot;
class ElideLabel;
class QPlainTextEdit;
class ScriptSaver;

class NoteWorkbench : public QWidget {
    Q_OBJECT
public:
    NoteWorkbench(qint64 id, QString title, QWidget *parent = nullptr);
    ~NoteWorkbench() override;

    qint64 workId() const { return m_id; }
    const QString &viewTitle() const { return m_title; }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    bool composing() const { return m_composing; }
    bool packing() const { return m_packing; }
    const NoteScript &note() const { return m_n; }
    ScriptSaver *saver() const { return m_saver.get(); }
    ojson::Map buildScript() const { return m_n.build(); }

    void setTitleText(const QString &text);
    void setBodyText(const QString &text);
    void chooseTitle(const QString &candidate);
    void chooseStyle(const QString &key);
    void removeTag(int index);
    void removeImage(int index);
    void copyText();

    QCoro::Task<> pickCoverPhoto();
    QCoro::Task<> addImage();
    QCoro::Task<> addTag();
    QCoro::Task<> composeCover();
    QCoro::Task<> pack();

Q_SIGNALS:
    void refreshed();

private:
    QCoro::Task<> load();
    // A failed load: the failure and its retry in place of the editor.
    void showFailure(std::exception_ptr error);
    QCoro::Task<> showTakeaway(QString url);
    void build();
    void refresh();
    QWidget *topBar();
    QWidget *draftPanel();
    QWidget *imagePanel();
    QWidget *topButtons();
    QWidget *titleChips();
    QWidget *tagChips();
    QWidget *coverCard();
    QWidget *planHint();
    QWidget *gallery();
    void errorToast(const QString &text);

    qint64 m_id;
    QString m_title;
    NoteScript m_n;
    bool m_loading = true;
    bool m_loaded = false;
    bool m_composing = false;
    bool m_packing = false;
    bool m_syncingFields = false;
    std::unique_ptr<ScriptSaver> m_saver;
    QWidget *m_body = nullptr;
    QPlainTextEdit *m_titleEdit = nullptr;
    QPlainTextEdit *m_bodyEdit = nullptr;
    ContentSlot *m_buttons = nullptr;
    ContentSlot *m_titleChips = nullptr;
    ContentSlot *m_tags = nullptr;
    ContentSlot *m_keywords = nullptr;
    ContentSlot *m_cover = nullptr;
    ContentSlot *m_plan = nullptr;
    ContentSlot *m_gallery = nullptr;
    ContentSlot *m_addTag = nullptr;
    ContentSlot *m_addImage = nullptr;
};

// The view builder of "creationNote".
QWidget *creationNoteView(QWidget *context, const QJsonObject &params);
