#include "device/DemoBench.h"
