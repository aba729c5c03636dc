/*
 * Constructs the map's components, each given the file, log or other components it reads through.
 */
#include "session/LoadedMap.h"

namespace vexlan {

CLoadedMap::CLoadedMap(ITextureUploader& uploader)
    : file_(log_), tags_(file_.Reader()), models_(file_), bsps_(file_, tags_),
      scenario_(file_, tags_, models_), textures_(file_, log_, uploader) {}

} // namespace vexlan
