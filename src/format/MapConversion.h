#pragma once

#include <string>

#include "common/LogSink.h"
#include "common/Outcome.h"
#include "common/UserPrompts.h"
#include "format/MapFile.h"

namespace vexlan {

// Compressed maps come in two forms. The Xbox form: the 2048-byte header stays readable, everything
// after it is one zlib stream, and the file is padded to a whole number of 2048-byte blocks. The
// re-release's chunked form: a chunk table, then the whole map (header included) in chunks of
// 0x20000 bytes, each its own zlib stream.
enum class CompressedForm { Xbox, Chunked };

// Expands the compressed map at `source` (of either form, told by its bytes) into `target`. `open`
// is the map that is open now: it is never replaced, since it is in use. Progress goes to `log`;
// the outcome is returned.
Outcome DecompressMap(const std::string& source, const std::string& target, const CMapFile& open,
                      ILogSink& log, IWaitCursor& wait);

// The names the log gives the files a conversion works with, when the user knows them by others
// (a scratch copy, the temporary a file is written to before it takes the target's place); empty
// for the files' own.
struct ShownNames {
    std::string source;
    std::string target;
};

// Writes the open map compressed to `target`, in `form`; the map stays open.
Outcome CompressMap(const CMapFile& map, const std::string& target, ILogSink& log,
                    IWaitCursor& wait, CompressedForm form = CompressedForm::Xbox,
                    const ShownNames& shown = {});

} // namespace vexlan
