#pragma once
#include "nav/AppContext.h"

#include <QWidget>
#include <functional>

class Sidebar;
class Header;
class QPushButton;
class QUrl;
class QHBoxLayout;
class QVBoxLayout;

// The frame every screen sits in: sidebar, header, the screen, and in narrow
// windows a slide-in panel and a bottom bar. Public and sign-in screens are
// drawn bare. Each part is made the first time a location needs it, so the
// sign-in screen is drawn without building the signed-in frame's parts. While
// shown, it answers refused permissions with the "Insufficient permissions"
// notice.
class SignedInFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 768;
    // Below this the open sidebar leaves the page too little room: it shows collapsed.
    static constexpr int kCrampedWidth = 1100;

    // makeContent builds the widget that shows the screens, under the frame it is handed.
    SignedInFrame(AppContext& app, const std::function<QWidget*(QWidget*)>& makeContent,
                  QWidget* parent = nullptr);
    ~SignedInFrame() override;
    // Null until a location first needs them.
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
    // A panel floating over every signed-in screen, made on first opening by `make` as a child of the
    // frame, which places, shows and hides itself; the frame offers the control that opens it.
    void setFloatingPanel(const QString& controlText, std::function<QWidget*(QWidget*)> make);
    QWidget* floatingPanel() const { return floating_; }
    void openFloatingPanel();

public slots:
    // A link into the program ("norvy://app/settings/email", as banners draw the actions they name):
    // opens its screen. The frame answers QDesktopServices for the scheme while it exists.
    void openInProgram(const QUrl& link);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void update();
    void closePanel();
    QWidget* makeBottomBar();

    AppContext& app_;
    QHBoxLayout* row_;
    QVBoxLayout* column_;
    Sidebar* sidebar_ = nullptr;
    Sidebar* panel_ = nullptr;
    QWidget* shade_ = nullptr;
    Header* header_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* floatingRow_ = nullptr;
    QWidget* floating_ = nullptr;
    std::function<QWidget*(QWidget*)> makeFloating_;
    bool bare_ = false;
    bool narrow_ = false;
};
