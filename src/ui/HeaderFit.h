#pragma once
#include <QObject>

class QHeaderView;

// A table's column titles are never cut: a column that stretches to fill its table keeps at least
// its title's width. In a table too narrow for that it stops stretching (the table scrolls
// sideways instead) and stretches again once there is room. One filter on the application serves
// every table's header.
class HeaderFit : public QObject {
public:
    // Starts watching headers, once for the application.
    static void install();
    // Holds or frees the header's stretching columns for its width now.
    static void fit(QHeaderView* header);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
