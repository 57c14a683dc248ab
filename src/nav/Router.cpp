#include "Router.h"

Router::Router(const Location& start, QObject* parent) : QObject(parent), entries_{start} {}

void Router::navigate(const QString& to, const QVariantMap& state) {
    entries_.resize(index_ + 1); // a new step drops the forward history
    entries_.append(Location::parse(to, state));
    ++index_;
    emit locationChanged(current());
}

void Router::replace(const QString& to, const QVariantMap& state) {
    entries_[index_] = Location::parse(to, state);
    emit locationChanged(current());
}

void Router::back() {
    if (!canGoBack()) return;
    --index_;
    emit locationChanged(current());
}

void Router::forward() {
    if (!canGoForward()) return;
    ++index_;
    emit locationChanged(current());
}
