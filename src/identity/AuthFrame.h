#pragma once
#include "AuthArtwork.h"

#include <QWidget>

class QVBoxLayout;
class StatusBanners;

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
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* form_;
    StatusBanners* banners_;
    QWidget* artwork_;
    class QScrollArea* scroll_;
    QWidget* side_;
};
