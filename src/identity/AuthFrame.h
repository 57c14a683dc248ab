#pragma once
#include <QStringList>
#include <QWidget>

class QVBoxLayout;
class StatusBanners;

// What the artwork panel beside the form says.
struct AuthPanel {
    QString eyebrow;
    QString title;
    QString text;
    QStringList features;                  // a ticked list
    QList<QPair<QString, QString>> points; // heading and line
    bool marks = false;                    // "Secure", "Reliable", "Built for SA businesses"
};

// The frame shared by the sign-in, sign-up and password screens: the form card
// with the product logo on one side, the artwork panel on the other.
class AuthFrame : public QWidget {
    Q_OBJECT
public:
    AuthFrame(const AuthPanel& panel, QWidget* parent = nullptr);
    QVBoxLayout* form() const { return form_; }
    StatusBanners* banners() const { return banners_; }
    static AuthPanel platformPanel();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* form_;
    StatusBanners* banners_;
    QWidget* artwork_;
};
