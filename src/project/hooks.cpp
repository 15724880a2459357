/*
 * Returns the run's one Hooks object, built on first use, with empty entries.
 */
#include "hooks.h"

Hooks& hooks()
{
    static Hooks h;
    return h;
}
