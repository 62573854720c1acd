/*
 * Hands the command line to BrevandMain and returns its result.
 */
#include "BrevandRun.h"

int main(int argc, char **argv)
{
  return BrevandMain(argc, argv);
}
