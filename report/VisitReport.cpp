#include "report/VisitReport.h"
