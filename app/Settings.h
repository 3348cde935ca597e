// What Lantern remembers between runs: the window's size and place, the side pane, the display options the
// reader chose, where the reader was in each help file, and the help files opened last. Kept in an INI file in
// the desktop's standard place for a user's settings.
//
// Every value is checked as it is read. A missing, damaged or unreadable file, a value of the wrong kind or out
// of range gives nothing for that value, and the window keeps its own default: a settings file never stops
// Lantern from starting.
#pragma once

#include "common/Str.h"
#include "common/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

namespace lantern {

// Where the reader was in a help file.
struct TPlace {
    QString Page;     // relative to the top of the help file, as it names its own pages
    int Position = 0; // the viewer's scroll position (relative to the section at the view's top)
    friend bool operator==(const TPlace&, const TPlace&) = default;
};

class TSettings {
public:
    // Kept in File; an empty name keeps nothing (every read gives nothing and writes are dropped).
    explicit TSettings(const QString& File);
    ~TSettings();
    TSettings(const TSettings&) = delete;
    TSettings& operator=(const TSettings&) = delete;

    // The user's settings file: Lantern/Lantern.conf under the desktop's configuration folder
    // ($XDG_CONFIG_HOME, else ~/.config).
    static QString StandardFile();

    // How many help files the File menu lists, and how many places are kept.
    static constexpr int MaxRecentFiles = 10;
    static constexpr int MaxPlaces = 200;

    // ---- The window
    QByteArray WindowGeometry() const; // as the window saved it; empty when none
    void SetWindowGeometry(const QByteArray& Geometry);
    std::optional<bool> PaneShown() const;
    void SetPaneShown(bool Shown);
    std::optional<int> PaneWidth() const;
    void SetPaneWidth(int Width);

    // ---- Display options
    std::optional<u16> FontName() const;
    void SetFontName(u16v Name);
    std::optional<int> FontSize() const;
    void SetFontSize(int Size);
    std::optional<Color> FontColor() const;
    void SetFontColor(Color Value);
    std::optional<Color> Background() const;
    void SetBackground(Color Value);
    std::optional<Color> HotSpotColor() const;
    void SetHotSpotColor(Color Value);
    bool DarkMode() const;
    void SetDarkMode(bool Dark);

    // ---- Help files
    // A help file is known by its full path and its size: a file of that name that has changed is another one.
    std::optional<TPlace> PlaceIn(const QString& HelpFile) const;
    // The most recent place comes first; the oldest beyond MaxPlaces are forgotten.
    void RememberPlace(const QString& HelpFile, const TPlace& Place);
    // Most recent first, at most MaxRecentFiles.
    QStringList RecentFiles() const;
    void AddRecentFile(const QString& HelpFile);
    void ForgetRecentFile(const QString& HelpFile);

    // Writes what changed to the file now (it is also written when the settings go).
    void Sync();

private:
    std::optional<Color> ColorValue(const QString& Key) const;
    void SetColorValue(const QString& Key, Color Value);
    std::optional<int> IntValue(const QString& Key, int Least, int Most) const;

    std::unique_ptr<QSettings> FStore;
};

} // namespace lantern
