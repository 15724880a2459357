/*
 * Reads the temporary folder path that KINETRA_TEST_MAIN exports before the test runs.
 */
#include "testmain.h"

QString testHome()
{
    return qEnvironmentVariable("KINETRA_HOME");
}
