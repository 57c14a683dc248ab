#pragma once
#include "Location.h"

#include <QList>
#include <QObject>

// The window's location and its back/forward history.
class Router : public QObject {
    Q_OBJECT
public:
    explicit Router(const Location& start, QObject* parent = nullptr);

    const Location& current() const { return entries_[index_]; }
    void navigate(const QString& to, const QVariantMap& state = {});
    void replace(const QString& to, const QVariantMap& state = {});
    // Drops the current entry's navigation state without showing the location again
    // (a success text handed along is shown once).
    void forgetState() { entries_[index_].state.clear(); }
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < entries_.size(); }
    void back();
    void forward();

signals:
    void locationChanged(const Location& location);

private:
    QList<Location> entries_;
    qsizetype index_ = 0;
};
