/*
 * Unpacks a whole help file in the constructor into a fresh temporary folder, looking for the
 * extractor in the program's own folder first. It throws EUnpackError when it finds no extractor,
 * cannot make a folder or the extraction fails, and it deletes the folder it made before throwing.
 */
#include "app/UnpackedHelpFile.h"

#include "app/Extractor.h"
#include "app/TempFolder.h"

#include <QCoreApplication>

namespace lantern {

TUnpackedHelpFile::TUnpackedHelpFile(const QString& HelpFile)
{
    const TExtractor extractor({QCoreApplication::applicationDirPath() + u'/', QString::fromLatin1(SystemExtractorFolder)});
    const QString program = extractor.CheckInstallation();
    if (program.isEmpty())
        throw EUnpackError("no usable extractor (7z with 7z.so beside it) is installed");
    FFolder = MakeTempName(TempFilesFolder(), QStringLiteral("temp"));
    if (FFolder.isEmpty())
        throw EUnpackError("no temporary folder can be made");
    if (TExtractor::Run(program, FFolder, HelpFile) != TExtractResult::Extracted) {
        Remove();
        throw EUnpackError("not a help file that can be unpacked: " + HelpFile.toStdString());
    }
}

TUnpackedHelpFile::~TUnpackedHelpFile()
{
    Remove();
}

void TUnpackedHelpFile::Remove()
{
    if (!FFolder.isEmpty())
        DeleteFolderTree(FFolder);
    // Clearing the name makes a later Remove, such as the destructor's, do nothing.
    FFolder.clear();
}

} // namespace lantern
