/*
 * Puts three items in a row on tablets, two elsewhere.
 */
#include "app/UI/Misc/GridRows.h"

#include "app/Utils/PlatformDetect.h"

int GridRows::ItemsPerRow() { return PlatformDetect::IsTabletDevice() ? 3 : 2; }
