#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/Outcome.h"
#include "format/MapFile.h"
#include "platform/FileSystem.h"
#include "session/Backups.h"
#include "session/WorkingFile.h"

namespace vexlan {

// How a map is kept on disk.
enum class FileKind {
    Plain,             // as it is read
    CompressedZlib,    // the Xbox form: the header, then one zlib stream
    CompressedChunked, // the re-release's form: the header, then zlib chunks
};

// Where Save As and Save a Copy write the map.
struct SaveTarget {
    std::string path;
    FileKind kind = FileKind::Plain;
};

// What every file of a document shares: where working copies go, how the first save backs a
// file up, and where the conversions tell their progress and show their wait.
struct FileSetup {
    std::string cacheFolder;
    ILogSink& log;
    IWaitCursor& wait;
    BackupRule backups = BackupRule::None;
};

// The edits a document holds, as its file writes them.
class IEditsToWrite {
public:
    virtual ~IEditsToWrite() = default;
    // Why they could not be written as they are (a block that cannot grow); Ok when they can.
    virtual Outcome CheckRoom() const = 0;
    // Writes them into the loaded map's own file, whose blocks then know it holds them.
    virtual Outcome WriteInPlace(CMapFile& file) = 0;
    // Writes them into `copy`, a copy of the loaded map's file.
    virtual Outcome WriteInto(CMapFile& copy) const = 0;
    // Whether there are any the file does not hold.
    virtual bool Unsaved() const = 0;
};

class CDocumentFile;

// What became of the file at `path` since it was as `read`: gone, another file, or written to.
DiskChange ChangeOnDisk(const std::string& path, const FileIdentity& read);

// A file Save As wrote, ready to be loaded as the document's.
struct SavedAs {
    std::unique_ptr<CDocumentFile> file;
    std::optional<Outcome> warning; // what the user must check in it
    Outcome done = Outcome::Ok();   // told once it is the document's file
};

// The file a document is, on disk: plain or compressed (edited in a decompressed working copy of
// the cache folder, held by a lock, that lives and goes with this), writable or read-only; what
// it was when read, so that another program's change is seen; its backups; and every way the
// document's edits are written: Save, Save As, Save a Copy, compressed or not. It reads no map
// data: the loaded map's own file (a CMapFile) is handed in where it is needed.
class CDocumentFile {
public:
    // No file: nothing is open.
    explicit CDocumentFile(const FileSetup& setup) : setup_(setup) {}
    CDocumentFile(const CDocumentFile&) = delete;
    CDocumentFile& operator=(const CDocumentFile&) = delete;

    // `path`, kept as `kind`, ready to be loaded from MapPath(): a compressed map is expanded into
    // a working copy first (its progress goes to the setup's log as it happens; what came of it
    // comes with the file). `open` is the map open now, which nothing may replace.
    static Result<std::unique_ptr<CDocumentFile>> Open(const std::string& path, FileKind kind,
                                                       FileAccess access, const FileSetup& setup,
                                                       const CMapFile& open);

    bool IsOpen() const { return !path_.empty(); }
    // The file the user opened or saved as; empty when nothing is open.
    const std::string& Path() const { return path_; }
    // The decompressed map that is loaded and edited: the file itself, or its working copy.
    const std::string& MapPath() const { return working_ != nullptr ? working_->Path() : path_; }
    FileKind Kind() const { return kind_; }
    bool IsCompressed() const { return kind_ != FileKind::Plain; }
    bool IsReadOnly() const { return access_ == FileAccess::ReadOnly; }
    // What another program did to the file since it was read or last saved here: to the map
    // read (`map`, the loaded map's own file: a compressed file's working copy), then to the
    // compressed file itself.
    DiskChange CheckOnDisk(const CMapFile& map) const;

    // Writes the edits into the file: into `map` itself, or into the working copy and then
    // compressed back over the compressed file, whole or not at all. Refused when the file
    // changed on disk since it was read, when it is read-only, or when the edits do not fit;
    // the first save of the file's session backs it up first, as the rule says, and a backup that
    // fails cancels the save. "Changes saved." only when every byte reached the file.
    Outcome Save(CMapFile& map, IEditsToWrite& edits);
    // Writes the map (read through `map`) as it is now, edits included, to `target`, ready to be
    // loaded as the document's file; over this file itself, it is a save, backed up first.
    Result<SavedAs> SaveAs(const CMapFile& map, const SaveTarget& target,
                           const IEditsToWrite& edits);
    // Writes the map as it is now, edits included, to `target`; nothing else changes.
    Outcome SaveCopy(const CMapFile& map, const SaveTarget& target,
                     const IEditsToWrite& edits) const;

private:
    // Backs the file up before the first save of its session; `told` gets the backup's lines.
    Outcome BackUp(std::string& told);
    // Refuses targets that would destroy the map open now, and copies of a map cut short under
    // it; then the edits that do not fit.
    Outcome CheckCopyTarget(const CMapFile& map, const SaveTarget& target,
                            const IEditsToWrite& edits) const;
    // The warning a copy of a map written into by another program needs, if it does.
    static std::optional<Outcome> ChangedUnderCopy(const CMapFile& map, const std::string& target);
    // Writes the map with its edits to `target`; a compressed target through `working`, a
    // decompressed copy with the edits (none: the map itself is that copy).
    Outcome WriteCopy(const CMapFile& map, const SaveTarget& target, const IEditsToWrite& edits,
                      const CWorkingFile* working) const;
    // Writes `source`, a decompressed map, to `target` in the compressed form `kind`, its
    // progress to `log`, which names the source `shownSource`.
    Outcome Pack(const CMapFile& source, const std::string& target, FileKind kind, ILogSink& log,
                 const std::string& shownSource) const;

    const FileSetup& setup_;
    std::string path_;
    FileKind kind_ = FileKind::Plain;
    FileAccess access_ = FileAccess::ReadWrite;
    std::unique_ptr<CWorkingFile> working_; // a compressed file's decompressed copy
    FileIdentity read_;                     // a compressed file as it was read or saved here
    bool backedUp_ = false; // the backup the rule asks for was made in this session of the file
};

} // namespace vexlan
