#include "platform/HidApiBackend.h"
