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
    // Closes the temporary and renames it over the target; false when that fails.
    bool Commit();

private:
    std::string target_;
    std::string temporary_;
    CSeekableFile file_;
    bool created_ = false;
};

} // namespace vexlan
