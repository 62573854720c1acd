/*
 * Hands the command line to VistrelMain and returns its result as the exit code.
 */
#include "BrowserRun.h"

int main(int argc, char **argv)
{
  return VistrelMain(argc, argv);
}
