// The start-up block. This object is linked after every other object of the library, so its
// constructor runs once all of the library's static objects are initialised.
#include "ModuleLifetime.h"

__attribute__((constructor)) static void StartUpBlock() { IniciaModulo(); }
