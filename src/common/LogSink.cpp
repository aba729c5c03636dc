/*
 * Reads back a recording log's kept lines in order. Text joins them with nothing in between.
 * Replay resends them through Print only, so the target gets no skipped count.
 */
#include "common/LogSink.h"

namespace vexlan {

bool CRecordingLog::Has(Tone tone) const {
    for (const LogLine& line : lines_) {
        if (line.tone == tone)
            return true;
    }
    return false;
}

std::string CRecordingLog::Text() const {
    std::string all;
    for (const LogLine& line : lines_)
        all += line.text;
    return all;
}

void CRecordingLog::Replay(ILogSink& to) const {
    for (const LogLine& line : lines_)
        to.Print(line.text, line.tone);
}

} // namespace vexlan
