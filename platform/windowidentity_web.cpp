// A page is known by its title and icon, which index.html gives it (tools/web.sh).
#include "platform/windowidentity.h"

void identifyWindow() {}
