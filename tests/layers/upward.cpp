// Compiled with the include paths of the values layer: the render layer's
// context.h must not be found.
#include "exception.h"
#include "context.h"
