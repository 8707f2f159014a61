#include "device/ReportDescriptor.h"
