/*
 * Hands the process over to InstallMain and returns its exit code.
 */
#include "InstallPrograms.h"

int main(int argc, char **argv)
{
  return InstallMain(argc, argv);
}
