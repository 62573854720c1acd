/*
 * Passes the process arguments to LinguadMain and returns its exit code.
 */
#include "LinguadProgram.h"

int main(int argc, char **argv)
{
  return LinguadMain(argc, argv);
}
