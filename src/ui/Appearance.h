#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QStringList>

class LocalStore;

struct FontOption {
    QString id;
    QString label;
    QString description;
    QStringList families; // the family first, then its fall-backs
};

// Theme, compact spacing, font and layout mode: read from the local store
// before the first frame is drawn, written back whenever they change, and
// turned into the application's style sheet and font.
class Appearance : public QObject {
    Q_OBJECT
public:
    explicit Appearance(LocalStore& store, QObject* parent = nullptr);

    QString theme() const { return theme_; } // "light" or "dark"
    bool compactMode() const { return compact_; }
    QString fontPreference() const { return font_; }
    QString layoutMode() const { return layout_; } // "default", "work" or "payroll"
    static const QList<FontOption>& fontOptions();

    void setTheme(const QString& theme);
    void setCompactMode(bool compact);
    void setFontPreference(const QString& id);
    void toggleTheme();
    void toggleCompactMode();
    void setLayoutMode(const QString& mode);

    // Applies the style sheet and font to the running application.
    void apply() const;
    QString styleSheet() const;
    // A colour of the current palette: "text", "muted", "primary", "sidebarText", "onPrimary", "danger"…
    QColor colour(const QString& role) const;
    // A colour of either theme's palette by its style-sheet name ("warn", "warnFill", "successFill"…),
    // for what is painted rather than styled (table cells).
    static QColor paletteColour(const QString& role, bool dark);

signals:
    void changed();
    void layoutModeChanged(const QString& mode);

private:
    LocalStore& store_;
    QString theme_, font_, layout_;
    bool compact_ = false;
};
