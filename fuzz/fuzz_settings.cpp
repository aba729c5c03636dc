// vexlan.dat of any content.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    fuzz::FileWith("vexlan.dat", data, size);
    CSettings settings(fuzz::Components::Folder());
    settings.Load();
    SettingsRecord record;
    settings.CopyRecord(record);
    settings.GetBitmapsPath();
    for (const ObjectClassInfo& info : kObjectClasses)
        settings.GetDrawDistance(info.value);
    settings.Apply(record);
    return 0;
}
