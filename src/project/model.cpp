/*
 * Holds the run's one ProjectState; resetting replaces it with default-built state.
 */
#include "model.h"

ProjectState& P()
{
    static ProjectState state;
    return state;
}

void resetProjectState()
{
    P() = ProjectState();
}
