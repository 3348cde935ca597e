// A help file unpacked for a program without a window (lantern-render, lantern-chm) exactly as the window unpacks
// it: the same extractor, searched in the program's own folder first, the same private temporary folder.
#pragma once

#include <QString>

#include <stdexcept>

namespace lantern {

// What went wrong, in one line for the user.
class EUnpackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TUnpackedHelpFile {
public:
    // Unpacks HelpFile, raising EUnpackError when it cannot; a stop signal while the extractor runs ends it and
    // the unpacking fails. The folder is gone again when this fails.
    explicit TUnpackedHelpFile(const QString& HelpFile);
    ~TUnpackedHelpFile(); // the folder goes with it
    TUnpackedHelpFile(const TUnpackedHelpFile&) = delete;
    TUnpackedHelpFile& operator=(const TUnpackedHelpFile&) = delete;

    // The unpacked folder, ending in '/'.
    const QString& Folder() const { return FFolder; }
    // Deletes the folder now rather than at the end of the object.
    void Remove();

private:
    QString FFolder;
};

} // namespace lantern
