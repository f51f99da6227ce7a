#include "report/html/Page.h"
