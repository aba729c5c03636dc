// vexlan.dat of any content.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    fuzz::FileWith("vexlan.dat", data, size);
    fuzz::CQuietMessages messages;
    CSettings settings(fuzz::Components::Folder(), messages);
    settings.Load();
    SettingsRecord record;
    settings.CopyRecord(record);
    settings.GetBitmapsPath();
    for (int c = 0; c < objectclass::kCount; ++c)
        settings.GetDrawDistance(c);
    settings.Apply(record);
    return 0;
}
