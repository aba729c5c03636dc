#pragma once

#include <string>

#include "platform/SeekableFile.h"

namespace vexlan {

// A file written under a temporary name beside its target and moved over the target only when
// complete. Another Vexlan that reads the target meanwhile never sees it half-written, and one
// that has the old file open (or mapped) keeps it whole instead of finding it cut short.
class CReplacementFile {
public:
    explicit CReplacementFile(const std::string& target);
    ~CReplacementFile(); // an uncommitted temporary is removed
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    // Creates the empty temporary; false when the folder cannot take it.
    bool Create();
    CSeekableFile& File() { return file_; }
    // The temporary's name, for a writer that makes the file itself by its name (then Adopt).
    const std::string& TemporaryPath() const { return temporary_; }
    // Takes on the temporary another writer made at TemporaryPath(): it is committed or removed
    // as one made by Create.
    void Adopt() { created_ = true; }
    // Closes the temporary and renames it over the target, which keeps its permissions; false
    // when that fails.
    bool Commit();

private:
    std::string target_;
    std::string temporary_;
    CSeekableFile file_;
    bool created_ = false;
};

} // namespace vexlan
