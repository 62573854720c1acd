/*
 * Hands the process over to SetupMain and returns its exit code.
 */
#include "InstallPrograms.h"

int main(int argc, char **argv)
{
  return SetupMain(argc, argv);
}
