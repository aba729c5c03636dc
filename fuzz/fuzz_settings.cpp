// vexlan.dat of any content.
#include "FuzzSupport.h"

// Each run leaves Load's result unchecked, and the calls after it must hold up whether the bytes
// loaded or not.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    // The input bytes become vexlan.dat in the folder the settings are then built from, so Load
    // parses arbitrary content.
    fuzz::FileWith("vexlan.dat", data, size);
    CSettings settings(fuzz::Components::Folder());
    (void)settings.Load();
    SettingsRecord record;
    settings.CopyRecord(record);
    settings.GetBitmapsPath();
    for (const ObjectClassInfo& info : kObjectClasses)
        settings.GetDrawDistance(info.value);
    (void)settings.Apply(record);
    return 0;
}
