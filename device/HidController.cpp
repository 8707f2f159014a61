#include "device/HidController.h"
