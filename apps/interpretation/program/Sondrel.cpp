/*
 * Program entry point that returns SondrelMain's result as the exit code.
 */
#include "SondrelProgram.h"

int main(int argc, char **argv)
{
  return SondrelMain(argc, argv);
}
