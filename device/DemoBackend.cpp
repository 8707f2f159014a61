#include "device/DemoBackend.h"
