#pragma once
// The foot of the navigation rail: the light/dark switch, the assistant panel
// switch and the user's avatar, which opens the account sheet.

#include <QPointer>
#include <QWidget>

class WorkbenchController;
class Clickable;
class QLabel;
class QVBoxLayout;
class RailAvatar;

class RailFooter : public QWidget {
    Q_OBJECT
public:
    explicit RailFooter(WorkbenchController &controller, QWidget *parent = nullptr);
    ~RailFooter() override;

    void setCompact(bool compact);
    bool compact() const { return m_compact; }

private:
    void rebuild();
    void refreshLook();
    void refreshAgent();

    WorkbenchController &m_controller;
    bool m_compact = false;
    QVBoxLayout *m_column = nullptr;
    Clickable *m_look = nullptr;
    QLabel *m_lookGlyph = nullptr;
    QLabel *m_lookLabel = nullptr;
    Clickable *m_agent = nullptr;
    QLabel *m_agentGlyph = nullptr;
    Clickable *m_avatarButton = nullptr;
    RailAvatar *m_avatar = nullptr;
};
