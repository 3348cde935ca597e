/*
 * Keeps what the viewer remembers between runs in an INI file through QSettings: window geometry
 * and side pane, display options, the place last shown in each help file, and the help files
 * opened recently. Numbers and colours are stored as text and checked on every read; a missing,
 * malformed or out-of-range value reads as absent, so the caller keeps its own default. With no
 * file name there is no store, every read is absent or false, and every write does nothing. Places
 * are matched by a help file's absolute path and size and kept newest first; recent files are kept
 * newest first without duplicates. Both lists are capped in length.
 */
#include "app/Settings.h"

#include "common/Colors.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

namespace lantern {

namespace {

// Sizes are points, and zooming out has no bound; a size far outside these is a damaged file.
constexpr int LeastFontSize = -100;
// A stored font size outside -100 to 500 reads as absent.
constexpr int MostFontSize = 500;
constexpr int LeastPaneWidth = 40;
// A stored pane width outside 40 to 10000 reads as absent.
constexpr int MostPaneWidth = 10000;
// The longest font name accepted.
constexpr int MostNameLength = 1024;
// The longest help-file path or page name accepted.
constexpr int MostPathLength = 4096;

struct TPlaceRecord {
    QString File;
    // ReadPlaces drops a record whose size is negative or not a number.
    qint64 Size = -1;
    TPlace Place;
};

// The full path and size a help file is known by; none when it cannot be read.
std::optional<std::pair<QString, qint64>> IdentityOf(const QString& HelpFile)
{
    const QFileInfo info(HelpFile);
    if (!info.isFile())
        return std::nullopt;
    // A help file replaced by one of a different size no longer matches its remembered place.
    return std::pair{info.absoluteFilePath(), info.size()};
}

bool IsUsableText(const QString& Text, int MostLength)
{
    // Refuses empty text, text over the limit, and text holding any control character below 0x20,
    // such as a newline or a tab.
    return !Text.isEmpty() && Text.size() <= MostLength &&
           std::none_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

std::vector<TPlaceRecord> ReadPlaces(QSettings& Store)
{
    std::vector<TPlaceRecord> places;
    // Entries past MaxPlaces are never read, however many the file holds.
    const int count = std::min(Store.beginReadArray(QStringLiteral("Places")), TSettings::MaxPlaces);
    for (int i = 0; i < count; ++i) {
        Store.setArrayIndex(i);
        bool sizeOk = false, positionOk = false;
        TPlaceRecord record;
        record.File = Store.value(QStringLiteral("File")).toString();
        // Values are read as text and parsed, so text that is not a number fails its ok flag.
        record.Size = Store.value(QStringLiteral("Size")).toString().toLongLong(&sizeOk);
        record.Place.Page = Store.value(QStringLiteral("Page")).toString();
        record.Place.Position = Store.value(QStringLiteral("Position")).toString().toInt(&positionOk);
        // An entry that fails any check is skipped, and the rest are kept.
        if (sizeOk && positionOk && record.Size >= 0 && IsUsableText(record.File, MostPathLength) &&
            IsUsableText(record.Place.Page, MostPathLength))
            places.push_back(record);
    }
    Store.endArray();
    return places;
}

void WritePlaces(QSettings& Store, const std::vector<TPlaceRecord>& Places)
{
    // The old array is removed first, so entries past the new size left from a longer earlier list
    // do not remain.
    Store.remove(QStringLiteral("Places"));
    Store.beginWriteArray(QStringLiteral("Places"), int(Places.size()));
    for (int i = 0; i < int(Places.size()); ++i) {
        Store.setArrayIndex(i);
        const TPlaceRecord& record = Places[std::size_t(i)];
        Store.setValue(QStringLiteral("File"), record.File);
        Store.setValue(QStringLiteral("Size"), QString::number(record.Size));
        Store.setValue(QStringLiteral("Page"), record.Place.Page);
        Store.setValue(QStringLiteral("Position"), QString::number(record.Place.Position));
    }
    Store.endArray();
}

QStringList ReadRecent(QSettings& Store)
{
    QStringList files;
    const int count = std::min(Store.beginReadArray(QStringLiteral("Recent")), TSettings::MaxRecentFiles);
    for (int i = 0; i < count; ++i) {
        Store.setArrayIndex(i);
        const QString file = Store.value(QStringLiteral("File")).toString();
        // Of duplicate paths, only the first is kept.
        if (IsUsableText(file, MostPathLength) && !files.contains(file))
            files += file;
    }
    Store.endArray();
    return files;
}

void WriteRecent(QSettings& Store, const QStringList& Files)
{
    Store.remove(QStringLiteral("Recent"));
    Store.beginWriteArray(QStringLiteral("Recent"), int(Files.size()));
    for (int i = 0; i < int(Files.size()); ++i) {
        Store.setArrayIndex(i);
        Store.setValue(QStringLiteral("File"), Files[i]);
    }
    Store.endArray();
}

} // namespace

TSettings::TSettings(const QString& File)
{
    // An empty name leaves FStore null, which every member checks.
    if (!File.isEmpty())
        FStore = std::make_unique<QSettings>(File, QSettings::IniFormat);
}

TSettings::~TSettings() = default;

QString TSettings::StandardFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Lantern/Lantern.conf");
}

void TSettings::Sync()
{
    if (FStore)
        FStore->sync();
}

// ---- Typed values

std::optional<int> TSettings::IntValue(const QString& Key, int Least, int Most) const
{
    if (!FStore)
        return std::nullopt;
    bool ok = false;
    // For example, "12abc" fails to parse, and "600" as a font size parses but is above
    // MostFontSize; both read as absent.
    const int value = FStore->value(Key).toString().toInt(&ok);
    if (!ok || value < Least || value > Most)
        return std::nullopt;
    return value;
}

std::optional<Color> TSettings::ColorValue(const QString& Key) const
{
    if (!FStore)
        return std::nullopt;
    bool ok = false;
    // Parsed as hexadecimal with no prefix, which is how SetColorValue writes it.
    const Color value = FStore->value(Key).toString().toUInt(&ok, 16);
    // A colour of the page's kind (0x00BBGGRR) or a system colour of the table; flags and clNone are no choice.
    if (!ok || (IsSystemColor(value) ? (value & 0xFFFFFF) >= Color(SystemColorCount) : (value >> 24) != 0))
        return std::nullopt;
    return value;
}

void TSettings::SetColorValue(const QString& Key, Color Value)
{
    if (FStore)
        FStore->setValue(Key, QString::number(Value, 16));
}

// ---- The window

QByteArray TSettings::WindowGeometry() const
{
    if (!FStore)
        return {};
    const QVariant value = FStore->value(QStringLiteral("Window/Geometry"));
    // Only a stored byte array counts; a value of any other type gives an empty array.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

void TSettings::SetWindowGeometry(const QByteArray& Geometry)
{
    if (FStore)
        FStore->setValue(QStringLiteral("Window/Geometry"), Geometry);
}

std::optional<bool> TSettings::PaneShown() const
{
    if (!FStore)
        return std::nullopt;
    const QString value = FStore->value(QStringLiteral("Window/PaneShown")).toString();
    // Only the exact texts "true" and "false" count; anything else reads as absent.
    if (value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("false"))
        return false;
    return std::nullopt;
}

void TSettings::SetPaneShown(bool Shown)
{
    if (FStore)
        FStore->setValue(QStringLiteral("Window/PaneShown"), Shown ? QStringLiteral("true") : QStringLiteral("false"));
}

std::optional<int> TSettings::PaneWidth() const
{
    return IntValue(QStringLiteral("Window/PaneWidth"), LeastPaneWidth, MostPaneWidth);
}

void TSettings::SetPaneWidth(int Width)
{
    if (FStore)
        FStore->setValue(QStringLiteral("Window/PaneWidth"), QString::number(Width));
}

// ---- Display options

std::optional<u16> TSettings::FontName() const
{
    if (!FStore)
        return std::nullopt;
    const QString name = FStore->value(QStringLiteral("Options/FontName")).toString();
    if (!IsUsableText(name, MostNameLength))
        return std::nullopt;
    return name.toStdU16String();
}

void TSettings::SetFontName(u16v Name)
{
    if (FStore)
        FStore->setValue(QStringLiteral("Options/FontName"), QString::fromUtf16(Name.data(), qsizetype(Name.size())));
}

std::optional<int> TSettings::FontSize() const
{
    return IntValue(QStringLiteral("Options/FontSize"), LeastFontSize, MostFontSize);
}

void TSettings::SetFontSize(int Size)
{
    if (FStore)
        FStore->setValue(QStringLiteral("Options/FontSize"), QString::number(Size));
}

std::optional<Color> TSettings::FontColor() const { return ColorValue(QStringLiteral("Options/FontColor")); }
void TSettings::SetFontColor(Color Value) { SetColorValue(QStringLiteral("Options/FontColor"), Value); }
std::optional<Color> TSettings::Background() const { return ColorValue(QStringLiteral("Options/Background")); }
void TSettings::SetBackground(Color Value) { SetColorValue(QStringLiteral("Options/Background"), Value); }
std::optional<Color> TSettings::HotSpotColor() const { return ColorValue(QStringLiteral("Options/HotSpotColor")); }
void TSettings::SetHotSpotColor(Color Value) { SetColorValue(QStringLiteral("Options/HotSpotColor"), Value); }

bool TSettings::DarkMode() const
{
    // With no store or no stored value, dark mode reads as off.
    return FStore && FStore->value(QStringLiteral("Options/DarkMode")).toString() == QLatin1String("true");
}

void TSettings::SetDarkMode(bool Dark)
{
    if (FStore)
        FStore->setValue(QStringLiteral("Options/DarkMode"), Dark ? QStringLiteral("true") : QStringLiteral("false"));
}

// ---- Help files

std::optional<TPlace> TSettings::PlaceIn(const QString& HelpFile) const
{
    const auto identity = IdentityOf(HelpFile);
    // A help file that cannot be read has no remembered place.
    if (!FStore || !identity)
        return std::nullopt;
    for (const TPlaceRecord& record : ReadPlaces(*FStore))
        if (record.File == identity->first && record.Size == identity->second)
            return record.Place;
    return std::nullopt;
}

void TSettings::RememberPlace(const QString& HelpFile, const TPlace& Place)
{
    const auto identity = IdentityOf(HelpFile);
    // Nothing is written when the page name fails IsUsableText.
    if (!FStore || !identity || !IsUsableText(Place.Page, MostPathLength))
        return;
    std::vector<TPlaceRecord> places = ReadPlaces(*FStore);
    // An older record for the same path is dropped whatever its size, so each path holds at most
    // one place.
    std::erase_if(places, [&](const TPlaceRecord& r) { return r.File == identity->first; });
    // The newest record goes first, so trimming to MaxPlaces drops the oldest ones.
    places.insert(places.begin(), TPlaceRecord{identity->first, identity->second, Place});
    if (places.size() > std::size_t(MaxPlaces))
        places.resize(std::size_t(MaxPlaces));
    WritePlaces(*FStore, places);
}

QStringList TSettings::RecentFiles() const
{
    return FStore ? ReadRecent(*FStore) : QStringList();
}

void TSettings::AddRecentFile(const QString& HelpFile)
{
    if (!FStore)
        return;
    // Stored as an absolute path, so the same file opened through a different relative path is not
    // listed twice.
    const QString file = QFileInfo(HelpFile).absoluteFilePath();
    QStringList files = ReadRecent(*FStore);
    files.removeAll(file);
    files.prepend(file);
    // Only the first MaxRecentFiles entries are written.
    WriteRecent(*FStore, files.mid(0, MaxRecentFiles));
}

void TSettings::ForgetRecentFile(const QString& HelpFile)
{
    if (!FStore)
        return;
    QStringList files = ReadRecent(*FStore);
    // Removes only entries equal to the path exactly as given; paths are stored in absolute form.
    files.removeAll(HelpFile);
    WriteRecent(*FStore, files);
}

} // namespace lantern
