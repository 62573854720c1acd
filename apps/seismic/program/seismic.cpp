/*
 * Hands the command line to SeismicMain and returns its exit code.
 */
#include "SeismicRun.h"

int main(int argc, char **argv)
{
  return SeismicMain(argc, argv);
}
