#pragma once
#include "app/AppContext.h"

#include <QWidget>

class Sidebar;
class Header;
class ScreenHost;
class QPushButton;

// The frame every screen sits in: sidebar, header, the screen, and in narrow
// windows a slide-in panel and a bottom bar. Public and sign-in screens are
// drawn bare. While shown, it answers refused permissions with the
// "Insufficient permissions" notice.
class SignedInFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 768;

    SignedInFrame(AppContext& app, QWidget* parent = nullptr);
    ~SignedInFrame() override;
    ScreenHost* host() const { return host_; }
    Sidebar* sidebar() const { return sidebar_; }
    Header* header() const { return header_; }
    bool isBare() const { return bare_; }
    bool isNarrow() const { return narrow_; }
    bool isPanelOpen() const;
    void openPanel();
    // Whether a location is drawn without the frame.
    static bool bareAt(const QString& path, bool signedIn);
    // The notice's description for a refusal.
    static QString missingPermissionText(const QJsonObject& refusal);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void update();
    void closePanel();

    AppContext& app_;
    Sidebar* sidebar_;
    Sidebar* panel_;
    QWidget* shade_;
    Header* header_;
    ScreenHost* host_;
    QWidget* bottomBar_;
    bool bare_ = false;
    bool narrow_ = false;
};
