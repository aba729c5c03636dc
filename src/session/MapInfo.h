#pragma once

#include <string>

namespace vexlan {

class CDocument;

// What Map Info shows of the open map: its file (and whether it is compressed or read-only), its
// version, its header checksum as stored and as computed ("checksum: stored / computed") and the
// tag space the game loads its tags into. Empty when no map is open.
std::string MapInfoText(const CDocument& document);

} // namespace vexlan
