// The OBJ importer on any text.
#include "FuzzSupport.h"
#include "bsp/ObjImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    CRecordingLog log;
    CObjImporter importer(log);
    (void)importer.Import(fuzz::FileWith("mesh.obj", data, size));
    return 0;
}
