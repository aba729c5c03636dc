#include "common/LogSink.h"

namespace vexlan {

bool CRecordingLog::HasColour(uint32_t colour) const {
    for (const LogLine& line : lines_) {
        if (line.colour == colour)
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

} // namespace vexlan
