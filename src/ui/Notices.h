#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QFrame;

// The two notice surfaces over the whole window: titled notices (the newest
// replaces the one shown; 5 seconds unless told otherwise; bottom right, or
// top on narrow windows) and brief status notices (stacking bottom right, at
// most three, 4 seconds each).
class Notices : public QWidget {
    Q_OBJECT
public:
    enum class Variant { Default, Success, Destructive };
    enum class Kind { Success, Error, Info };
    struct Action {
        QString label;
        std::function<void()> run;
    };

    explicit Notices(QWidget* window);

    void notify(const QString& title, const QString& description = {}, Variant variant = Variant::Default,
                int durationMs = 5000, const Action& action = {});
    void status(const QString& text, Kind kind = Kind::Info);

    // What shows now, for tests.
    QString titledText() const;
    QStringList statusTexts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    static void fit(QFrame* notice);
    QPointer<QFrame> titled_;
    QList<QPointer<QFrame>> statuses_;
};
