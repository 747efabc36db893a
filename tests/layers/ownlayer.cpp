// Compiled with the include paths of the values layer: its own headers are found.
#include "exception.h"
