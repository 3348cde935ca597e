// The external extractor that unpacks a help file: where it is installed, whether it is intact, and one run.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace lantern {

// The program and the library it needs, side by side in one folder.
inline constexpr char ExtractorProgramName[] = "7z";
inline constexpr char ExtractorLibraryName[] = "7z.so";
// Where the system's package installs them; Lantern's own folder is searched first.
inline constexpr char SystemExtractorFolder[] = "/usr/lib/p7zip/";

// True when the file looks like the extractor build Lantern expects.
using TIdentityCheck = std::function<bool(const QString& ProgramPath)>;

// The identity check of the installed extractor: a native executable (ELF magic bytes) that may be run.
bool IsNativeExecutable(const QString& ProgramPath);

enum class TExtractResult {
    Extracted,  // exit code 0 (of a listing too)
    NotStarted, // the program could not be started
    Failed,     // it ran and ended with another code, or crashed
};

class TExtractor {
public:
    // Folders searched in order; each ends in '/'.
    explicit TExtractor(QStringList Folders, TIdentityCheck IdentityCheck = IsNativeExecutable);

    // The program of the first folder that holds both files, when that program passes the identity check;
    // empty otherwise.
    QString CheckInstallation() const;

    // Unpacks DocumentPath into TempFolder with Program, waiting for the end without processing window
    // messages; a stop signal (StopSignals.h) ends the child and the run fails. The child's input is empty and
    // its output is discarded as it comes, so it can neither wait for an answer nor block on a full pipe.
    static TExtractResult Run(const QString& Program, const QString& TempFolder, const QString& DocumentPath);

    // Unpacks only Names (paths inside the help file, as listed) into TempFolder, waiting as Run does. The names
    // go through a list file, so neither their number nor their characters meet a command-line limit.
    static TExtractResult RunFor(const QString& Program, const QString& TempFolder, const QString& DocumentPath,
                                 const QStringList& Names);

    // Lists DocumentPath as a help file, which unpacks nothing: an archive of another kind, or a help file cut
    // short before its directory, fails here, before anything of the open document is given up. Files, when
    // given, receives the names of the files inside (ListedFiles).
    static TExtractResult List(const QString& Program, const QString& DocumentPath, QStringList* Files = nullptr);

    // The arguments of one run. The archive type is fixed to CHM so that an archive of another kind renamed
    // .chm is refused rather than unpacked; names are taken literally (no wildcards) and the document comes after
    // "--", so a name beginning with '-' cannot be read as a switch. ListFile, when given, names the only files
    // to unpack, one per line in UTF-8.
    static QStringList Arguments(const QString& TempFolder, const QString& DocumentPath, const QString& ListFile = {});

    // The arguments of the run that unpacks the rest behind the files already there: those are kept, not
    // written again while pages read them, and each file written is named on the output ("- name"), which is
    // how the progress of that run is known.
    static QStringList RestArguments(const QString& TempFolder, const QString& DocumentPath);

private:
    QStringList Folders;
    TIdentityCheck IdentityCheck;
};

// The files of a technical listing ("l -slt"): the value of every "Path = " line after the archive's own block,
// less the folders (a name that other names continue with '/'). Names keep the listing's '/' separators.
QStringList ListedFiles(const QByteArray& Listing);

} // namespace lantern
